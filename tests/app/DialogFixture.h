#pragma once

#include "AppTestSupport.h"
#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "ControlIds.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RecordingSoundSystem;

// The real dialog over a world with recorded sound, shown and active, its
// timer stopped: the test ticks it by hand with a stepped clock.
class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Each tick 25 ms later than the one before.
    void Tick(int count = 1);
    // Ticks until the condition holds; false when it never did.
    bool TickUntil(const std::function<bool()>& condition, int limit);

    void PressKey(Qt::Key key);
    void ReleaseKey(Qt::Key key);
    void ClickButton(int id);
    QString Text(int id) const { return dialog->GetControlText(id); }
    QString Status() const { return Text(IdStatus); }
    int CountTexts(const wchar_t* text) const;

    // The window pixel of a world point in a view.
    QPoint PixelOf(const CAppHandlerBase& view, float x, float y) const;
    // Start, then straight to aiming (the countdown is tested elsewhere).
    void StartAiming();
    // Runs `asking`, pressing that key in the real message box it opens;
    // false when none opened.
    bool AnswerRealQuestion(Qt::Key key, const std::function<void()>& asking);
    // From Aiming: one banana thrown flat at that power; true once the turn has passed.
    bool ThrowWeakly(float power);

    PictureDirectory pictures;
    SteppedClock clock;
    RecordingSoundSystem* sound = nullptr;
    std::unique_ptr<CGameWorld> world;
    std::unique_ptr<CJaxoDlg> dialog;
    std::vector<std::wstring> messages;
    // Questions asked, answered with quitAnswer (no real box ever opens).
    std::vector<std::wstring> questions;
    bool quitAnswer = false;
    // The answer to "Reset it?" during a match.
    bool resetAnswer = true;
    int startGuardMilliseconds = 0;
    // Set before SetUp: the dialog starts with guidance on.
    bool guidance = false;
};
