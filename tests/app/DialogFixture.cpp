/*
 * Drives a real dialog over a real game world, so that a test can press keys, click buttons and
 * step time by hand. SetUp puts recording handlers in place of the message and question boxes,
 * gives the world a recording sound system and stops the dialog's timer. From then on game time
 * moves through Tick, and TickUntil repeats it until a condition holds. Keys and clicks are sent
 * as Qt events, while ThrowWeakly feeds its aim straight into the dialog's input.
 */
#include "DialogFixture.h"

#include "MessageBox.h"
#include "RecordingSoundSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTest>

#include <cwchar>

void DialogFixture::SetUp()
{
    EnsureApplication();
    // Both handlers capture this fixture, which is why TearDown has to clear them.
    SetMessageBoxHandler([this](const std::wstring& text, const std::wstring& caption)
                         { messages.push_back(caption + L": " + text); });
    SetQuestionHandler(
        [this](const std::wstring& text, const std::wstring&)
        {
            questions.push_back(text);
            // The wording picks the answer: "Reset it?" contains "Reset" and gets resetAnswer,
            // other questions get quitAnswer.
            return text.find(L"Reset") != std::wstring::npos ? resetAnswer : quitAnswer;
        });
    auto recording = std::make_unique<RecordingSoundSystem>();
    // The pointer is taken before ownership moves to the world, and is valid as long as the world
    // lives.
    sound = recording.get();
    world = std::make_unique<CGameWorld>(std::move(recording));
    dialog = std::make_unique<CJaxoDlg>(*world);
    // The game as specified; the guidance tests switch it on.
    CGameSettings settings;
    settings.SetGuidance(guidance);
    dialog->UseSettings(std::move(settings));
    // Tests click Start and Reset faster than any player.
    dialog->SetStartGuard(startGuardMilliseconds);
    if (!dialog->OnInitDialog())
    {
        // The skip returns from SetUp and the test body does not run, but TearDown still does.
        GTEST_SKIP() << "no OpenGL context on this display";
    }
    dialog->TickTimer().stop();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
}

void DialogFixture::TearDown()
{
    // The dialog was built on a reference to the world, so it goes first.
    dialog.reset();
    world.reset();
    SetMessageBoxHandler({});
    SetQuestionHandler({});
}

void DialogFixture::Tick(int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The clock moves before the tick, so Tick(4) covers 100 ms.
        clock.Advance(25);
        dialog->OnTimer();
    }
}

bool DialogFixture::TickUntil(const std::function<bool()>& condition, int limit)
{
    // A condition that already holds costs no tick.
    for (int i = 0; i < limit && !condition(); ++i)
    {
        Tick();
    }
    return condition();
}

void DialogFixture::PressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
    QTest::keyPress(target, key);
}

void DialogFixture::ReleaseKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
    QTest::keyRelease(target, key);
}

void DialogFixture::ClickButton(int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog->GetControl(id));
    // On failure this leaves ClickButton only; the calling test goes on.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

int DialogFixture::CountTexts(const wchar_t* text) const
{
    int count = 0;
    for (int i = 0; i < world->texts.Count(); ++i)
    {
        count += std::wcscmp(world->texts.Get(i)->text, text) == 0 ? 1 : 0;
    }
    return count;
}

QPoint DialogFixture::PixelOf(const CAppHandlerBase& view, float x, float y) const
{
    int dx = 0;
    int dy = 0;
    view.WorldToDevice(x, y, dx, dy);
    int wx = 0;
    int wy = 0;
    view.FlipVertical(dx, dy, wx, wy);
    return QPoint(wx, wy);
}

void DialogFixture::StartAiming()
{
    ClickButton(IdStartReset);
    // The state is written directly, and the tick lets the dialog act on it.
    world->state = GameState::Aiming;
    Tick();
}

bool DialogFixture::AnswerRealQuestion(Qt::Key key, const std::function<void()>& asking)
{
    // A modal box blocks inside asking(), so a timer firing in the box's own event loop has to
    // press the key.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout,
                     [&]
                     {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (box && box->isVisible())
                         {
                             answer.stop();
                             QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
                         }
                     });
    answer.start(20);
    asking();
    // The timer stops just before the key is sent, so one still active means no box was found.
    return !answer.isActive();
}

bool DialogFixture::ThrowWeakly(float power)
{
    PressKey(Qt::Key_Space);
    Tick();
    ReleaseKey(Qt::Key_Space);
    const Vec3 hand = world->ActiveHero()->GetHandWorldPosition();
    // Player one aims towards positive x, the other player towards negative x.
    const float side = world->playerOneTurn ? 1.0f : -1.0f;
    dialog->input.ApplyEvent({CommandType::AimPress, hand.x + side * 10.0f, hand.y + 4.0f});
    // Set between press and release, so the release finds this power.
    world->power = power;
    dialog->input.ApplyEvent({CommandType::AimRelease, hand.x + side * 10.0f, hand.y + 4.0f});
    const bool wasPlayerOne = world->playerOneTurn;
    // 2000 ticks allow 50 seconds of game time.
    return TickUntil([&] { return world->playerOneTurn != wasPlayerOne; }, 2000);
}
