/*
 * Gives each control of the dialog a number by which other code can address it. The values are
 * written out, so a new entry moves no other; 1005 is unassigned, and -1 marks controls nobody
 * looks up.
 */
#pragma once

// Ids of the dialog's controls.
enum ControlId : int
{
    IdExit = 2,
    IdEditorView = 1000,
    IdModeTwoPlayers = 1001,
    IdModeSecond = 1002,
    IdStartReset = 1003,
    IdPause = 1004,
    IdStatus = 1006,
    IdWorldView = 1007,
    IdHealthOne = 1008,
    IdBananasOne = 1009,
    IdHealthTwo = 1010,
    IdBananasTwo = 1011,
    IdWind = 1012,
    IdModeGroup = 1013,
    IdLevel = 1014,
    IdMusicVolume = 1015,
    IdEffectsVolume = 1016,
    IdMute = 1017,
    IdGuidance = 1018,
    IdAimHelp = 1019,
    IdModeNetwork = 1020,
    IdChoiceGroup = 1021,
    IdLevelChoice = 1022,
    IdLevelCode = 1023,
    IdWindChoice = 1024,
    IdSessionScore = 1025,
    IdReplays = 1026,
    // Captions and frames nobody addresses.
    IdNone = -1,
};
