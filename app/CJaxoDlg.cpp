#include "CJaxoDlg.h"

#include "AppIcon.h"
#include "CDialogLayout.h"
#include "CGameWorld.h"
#include "CTickObserver.h"
#include "ControlIds.h"
#include "HZRD3D_GraphicsSystem.h"
#include "StatusText.h"
#include "WindowRef.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{
constexpr int tickMilliseconds = 25;
constexpr float steeringStep = 0.4f;
} // namespace

CJaxoDlg::CJaxoDlg(CGameWorld& world, QWidget* parent)
    : QDialog(parent), worldHandler(world), editorHandler(world), world(world)
{
    appIcon = CreateAppIcon();
    setWindowTitle(QStringLiteral("Jaxo"));
    // Caption and close box, nothing to resize, minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const CDialogLayout layout(font());
    layout.CreateControls(this, controls);
    setFixedSize(layout.DialogSize());

    if (auto* exit = qobject_cast<QPushButton*>(GetControl(IdExit)))
    {
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    }
    if (auto* start = qobject_cast<QPushButton*>(GetControl(IdStartReset)))
    {
        connect(start, &QPushButton::clicked, this, &CJaxoDlg::OnStartReset);
    }
    if (auto* pause = qobject_cast<QPushButton*>(GetControl(IdPause)))
    {
        connect(pause, &QPushButton::clicked, this, &CJaxoDlg::OnPause);
    }
    for (int id : {IdModeTwoPlayers, IdModeSecond})
    {
        if (auto* mode = qobject_cast<QRadioButton*>(GetControl(id)))
        {
            connect(mode, &QRadioButton::clicked, this, &CJaxoDlg::OnGameMode);
        }
    }

    tickTimer.setTimerType(Qt::PreciseTimer);
    tickTimer.setInterval(tickMilliseconds);
    connect(&tickTimer, &QTimer::timeout, this, &CJaxoDlg::OnTimer);
}

CJaxoDlg::~CJaxoDlg()
{
    tickTimer.stop();
    if (statusConnected)
    {
        SetStatusSink({});
    }
}

int CJaxoDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

bool CJaxoDlg::OnInitDialog()
{
    setWindowIcon(appIcon);
    if (!HZRD3D_GraphicsSystem::GetInstance().CreateGraphicsContext(WindowRef(this)))
    {
        return false;
    }
    if (!InstallView(editorHandler, IdEditorView) || !InstallView(worldHandler, IdWorldView))
    {
        return false;
    }
    editorHandler.SetWorldBounds(world.editorViewBox);
    worldHandler.SetWorldBounds(world.worldViewBox);

    if (auto* mode = qobject_cast<QRadioButton*>(GetControl(IdModeTwoPlayers)))
    {
        mode->setChecked(true);
    }
    if (auto* status = qobject_cast<QLineEdit*>(GetControl(IdStatus)))
    {
        QPointer<QLineEdit> field = status;
        SetStatusSink(
            [field](const std::wstring& text)
            {
                if (field)
                {
                    field->setText(QString::fromStdWString(text));
                    // Long texts show their beginning.
                    field->setCursorPosition(0);
                }
            });
        statusConnected = true;
    }
    SetStatusText(L"Select Opponent and Press Start to Begin");
    keyboard.Open(this);
    tickTimer.start();
    return true;
}

bool CJaxoDlg::InstallView(CAppHandlerBase& handler, int placeholderId)
{
    if (!handler.viewWindow.ReplaceDialogControl(this, placeholderId))
    {
        return false;
    }
    controls[placeholderId] = &handler.viewWindow;
    return handler.viewWindow.AttachViewport(&handler);
}

void CJaxoDlg::OnTimer()
{
    if (tickObserver)
    {
        tickObserver->TickBegins();
    }
    keyboard.Read();
    if (world.state == GameState::TurnStart || world.state == GameState::Moving)
    {
        ApplyMovementKeys();
    }
    ApplySpace();
    if (world.state == GameState::Flying)
    {
        SteerBanana();
    }
    world.Update();
    ShowCounters();
    editorHandler.SetWorldBounds(world.editorViewBox);
    worldHandler.SetWorldBounds(world.worldViewBox);
    worldHandler.DrawView();
    editorHandler.DrawView();
    if (tickObserver)
    {
        tickObserver->TickEnds();
    }
}

void CJaxoDlg::ApplyMovementKeys()
{
    // Only the first arrow key of a turn starts the countdown.
    const auto startMoving = [this]()
    {
        if (world.state == GameState::TurnStart)
        {
            world.StartMoveCountdown();
            world.state = GameState::Moving;
        }
    };
    CHero* hero = world.ActiveHero();
    if (keyboard.IsDown(KeyLeft))
    {
        startMoving();
        leftHeld = true;
        hero->WalkLeft();
        SetStatusText(L"Left Arrow Pressed!");
    }
    else if (leftHeld)
    {
        leftHeld = false;
        world.ResetThrowingArm();
    }
    if (keyboard.IsDown(KeyRight))
    {
        startMoving();
        rightHeld = true;
        hero->WalkRight();
        SetStatusText(L"Right Arrow Pressed!");
    }
    else if (rightHeld)
    {
        rightHeld = false;
        world.ResetThrowingArm();
    }
    if (keyboard.IsDown(KeyDown))
    {
        startMoving();
        if (!hero->inAir && hero->onGround)
        {
            hero->Drop();
        }
        SetStatusText(L"Down Arrow Pressed!");
    }
    if (keyboard.IsDown(KeyUp))
    {
        startMoving();
        if (!hero->inAir && hero->onGround)
        {
            hero->Jump();
            world.PlayJumpSound();
        }
        SetStatusText(L"Up Arrow Pressed!");
    }
}

void CJaxoDlg::ApplySpace()
{
    if (!keyboard.IsDown(KeySpace))
    {
        spaceHeld = false;
        return;
    }
    if (!spaceHeld && world.state == GameState::Aiming)
    {
        spaceHeld = true;
        world.ActiveHero()->AddBanana(world);
        SetStatusText(L"Space Bar Pressed!");
    }
}

void CJaxoDlg::SteerBanana()
{
    if (keyboard.IsDown(KeyLeft) && world.banana)
    {
        const Vec3 v = world.banana->GetVelocity();
        world.banana->SetVelocity(v.x - steeringStep, v.y, v.z);
    }
    if (keyboard.IsDown(KeyRight) && world.banana)
    {
        const Vec3 v = world.banana->GetVelocity();
        world.banana->SetVelocity(v.x + steeringStep, v.y, v.z);
    }
}

void CJaxoDlg::ShowCounters()
{
    SetControlText(IdBananasOne, QString::number(world.hero1->bananas));
    SetControlText(IdBananasTwo, QString::number(world.hero2->bananas));
    SetControlText(IdHealthOne, QString::number(world.hero1->health));
    SetControlText(IdHealthTwo, QString::number(world.hero2->health));
}

void CJaxoDlg::OnStartReset()
{
    if (world.state == GameState::Idle)
    {
        for (int id : {IdModeGroup, IdModeTwoPlayers, IdModeSecond})
        {
            ShowControl(id, false);
        }
        world.state = GameState::TurnStart;
        SetControlText(IdStartReset, QStringLiteral("Reset"));
        return;
    }
    // The second mode shows again, still disabled.
    for (int id : {IdModeGroup, IdModeSecond, IdModeTwoPlayers})
    {
        ShowControl(id, true);
    }
    world.Reset();
    SetControlText(IdStartReset, QStringLiteral("Start"));
}

void CJaxoDlg::OnPause()
{
    const bool paused = world.state == GameState::Paused;
    SetControlText(IdPause, paused ? QStringLiteral("Pause") : QStringLiteral("UnPause"));
    if (paused)
    {
        world.state = world.savedState;
    }
    else
    {
        world.savedState = world.state;
        world.state = GameState::Paused;
    }
}

// There is one mode: two players taking turns at one keyboard.
void CJaxoDlg::OnGameMode() {}

QWidget* CJaxoDlg::GetControl(int id) const
{
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second.data();
}

void CJaxoDlg::ShowControl(int id, bool show)
{
    if (QWidget* control = GetControl(id))
    {
        control->setVisible(show);
    }
}

void CJaxoDlg::SetControlText(int id, const QString& text)
{
    QWidget* control = GetControl(id);
    if (auto* label = qobject_cast<QLabel*>(control))
    {
        label->setText(text);
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
    {
        button->setText(text);
    }
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
    {
        edit->setText(text);
    }
    else if (auto* box = qobject_cast<QGroupBox*>(control))
    {
        box->setTitle(text);
    }
}

QString CJaxoDlg::GetControlText(int id) const
{
    QWidget* control = GetControl(id);
    if (auto* label = qobject_cast<QLabel*>(control))
    {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control))
    {
        return button->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
    {
        return edit->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(control))
    {
        return box->title();
    }
    return {};
}
