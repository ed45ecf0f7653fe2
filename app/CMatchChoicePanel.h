#pragma once

#include "MatchChoices.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class CGameSettings;
class CGameWorld;
class QComboBox;
class QLabel;
class QLineEdit;

// The dialog's Level and Wind choices, the level's code and the session's
// score. The world holds the choices (CGameWorld::choices); the controls
// show them and change them only between matches. A Random level is new for
// each match, and in Random the first mover alternates from match to match.
// The kinds of level and wind chosen are kept in the settings; the score
// lasts until the window closes or two Resets follow each other with no
// match ended between them.
class CMatchChoicePanel : public QObject
{
public:
    CMatchChoicePanel(CGameWorld& world, CGameSettings& settings);

    // Any control may be null.
    void Attach(QComboBox* level, QComboBox* wind, QLineEdit* code, QLabel* windLabel, QLabel* score);
    // The kinds of level and wind the settings keep (a new Random level).
    void Restore();
    // A level code given at start (--level): false when it is no code.
    bool PlayCode(const QString& code);
    // Start takes a code typed but not yet entered: false when the text is
    // no code (said on the status line), so the match waits for a good one.
    bool TakeTypedCode();
    // After every tick: follows the match's start and end, shows the world's
    // choices. local: this window decides the next match (not a replay or
    // the other machine).
    void AfterTick(bool local);

private:
    void OnLevel(int index);
    void OnWind(int index);
    void OnCodeEdited();
    // Between matches only: the world builds that level.
    void Choose(const MatchChoices& chosen);
    std::int32_t NewSeed() const;
    void Show();
    // The entry at index, enabled or not; nothing without a box.
    static void ShowEntry(QComboBox* box, int index, bool enabled);
    void Keep();

    CGameWorld& world;
    CGameSettings& settings;
    QPointer<QComboBox> levelBox;
    QPointer<QComboBox> windBox;
    QPointer<QLineEdit> codeEdit;
    QPointer<QLabel> windLabel;
    QPointer<QLabel> scoreLabel;
    bool wasRunning = false;
    bool wasOver = false;
    // What the last match began with: a new Random level replaces only that.
    MatchChoices played;
    // Matches of this window on Random levels so far: who moves first next.
    int randomMatches = 0;
    int wins[2] = {0, 0};
    // Resets since the last match that ended: the second clears the score.
    int resets = 0;
};
