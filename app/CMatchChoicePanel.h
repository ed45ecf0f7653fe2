#pragma once

#include "MatchChoices.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class CGameWorld;
class QComboBox;
class QLabel;
class QLineEdit;

// The dialog's Level and Wind choices, the level's code and the session's
// score. The world holds the choices (CGameWorld::choices); the controls
// show them and change them only between matches. A Random level is new for
// each match, and in Random the first mover alternates from match to match.
class CMatchChoicePanel : public QObject
{
public:
    explicit CMatchChoicePanel(CGameWorld& world);

    // Any control may be null.
    void Attach(QComboBox* level, QComboBox* wind, QLineEdit* code, QLabel* windLabel, QLabel* score);
    // A level code given at start (--level): false when it is no code.
    bool PlayCode(const QString& code);
    // After every tick: follows the match's start and end, shows the world's
    // choices. local: this window decides the next match (not a replay or
    // the other machine).
    void AfterTick(bool local);

private:
    void OnLevel(int index);
    void OnWind(int index);
    void OnCode();
    // Between matches only: the world builds that level.
    void Choose(const MatchChoices& chosen);
    std::int32_t NewSeed() const;
    void Show();

    CGameWorld& world;
    QPointer<QComboBox> levelBox;
    QPointer<QComboBox> windBox;
    QPointer<QLineEdit> codeEdit;
    QPointer<QLabel> windLabel;
    QPointer<QLabel> scoreLabel;
    bool wasRunning = false;
    bool wasOver = false;
    // Matches of this window on Random levels so far: who moves first next.
    int randomMatches = 0;
    int wins[2] = {0, 0};
};
