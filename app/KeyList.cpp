/*
 * Holds the table of keys and mouse actions, grouped by the section named in each row. The printed
 * text and the key codes of a row are separate data, so a changed key needs both edited.
 */
#include "KeyList.h"

// The same key may stand in several sections: Escape has a row for the window and one for watching
// a replay, so a code alone does not identify a row.
const std::vector<KeyRow>& KeyRows()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Mouse rows have an empty code list. Plus is listed with Key_Equal too, as many
    // keyboards have both signs on one key.
    static const std::vector<KeyRow> rows = {
        {"Your turn",
         "\u2190 \u2192",
         "walk (the first 4 s of a turn); in flight, steer the bunch",
         {Qt::Key_Left, Qt::Key_Right}},
        {"Your turn", "\u2191", "jump", {Qt::Key_Up}},
        {"Your turn", "\u2193", "drop from a platform", {Qt::Key_Down}},
        {"Your turn", "Enter", "skip the rest of the move", {Qt::Key_Return, Qt::Key_Enter}},
        {"Your turn",
         "Space",
         "add a banana to the bunch (1\u20133); each one that hits costs 1 health",
         {Qt::Key_Space}},
        {"Your turn", "Left button, close-up", "hold to aim, let go to throw", {}},
        {"Your turn", "Left button, level", "at a turn's start: move the close-up there", {}},
        {"Your turn", "Right button, level", "at a turn's start: drag to zoom the close-up", {}},
        {"The window", "P", "pause and go on", {Qt::Key_P}},
        {"The window",
         "Escape",
         "close this list; leave full screen; in a match, pause and go on",
         {Qt::Key_Escape}},
        {"The window", "F1", "this list (and the hints in the views again)", {Qt::Key_F1}},
        {"The window", "F11", "full screen and back; there Enter or Space starts a match", {Qt::Key_F11}},
        {"The window", "M", "sound off and on", {Qt::Key_M}},
        {"The window", "Ctrl+S", "save the match so far as a replay", {Qt::ControlModifier | Qt::Key_S}},
        {"Watching a replay", "P or Space", "pause and go on", {Qt::Key_P, Qt::Key_Space}},
        {"Watching a replay", "+ and \u2212", "faster, slower", {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus}},
        {"Watching a replay", "F", "next speed (1x, 2x, 4x, 8x, 1x)", {Qt::Key_F}},
        {"Watching a replay", "\u2192 \u2190", "next turn, the turn before", {Qt::Key_Right, Qt::Key_Left}},
        {"Watching a replay", "Escape", "stop watching", {Qt::Key_Escape}},
    };
    return rows;
}
