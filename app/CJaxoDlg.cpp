#include "CJaxoDlg.h"

#include "AppIcon.h"
#include "CDialogLayout.h"
#include "CGameWorld.h"
#include "CTickDriver.h"
#include "CTickObserver.h"
#include "CommandSource.h"
#include "ControlIds.h"
#include "GameConstants.h"
#include "HZRD3D_GraphicsSystem.h"
#include "MessageBox.h"
#include "StatusText.h"
#include "WindowRef.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>

#include <utility>

CJaxoDlg::CJaxoDlg(CGameWorld& world, QWidget* parent)
    : QDialog(parent), input(world), recorder(world, input), worldHandler(world, input),
      editorHandler(world, input), world(world)
{
    appIcon = CreateAppIcon();
    setWindowTitle(QStringLiteral("Jaxo"));
    setFont(CDialogLayout::FittingFont(font(), CWindowPlacement::Room(*this)));
    const CDialogLayout layout(font());
    layout.CreateControls(this, controls);
    placement = std::make_unique<CWindowPlacement>(*this, layout, settings,
                                                   world.editorViewBox.Width() / world.editorViewBox.Height(),
                                                   world.worldViewBox.Width() / world.worldViewBox.Height());

    if (auto* exit = qobject_cast<QPushButton*>(GetControl(IdExit)))
    {
        connect(exit, &QPushButton::clicked, this, &CJaxoDlg::OnExit);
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

    auto* mute = new QShortcut(QKeySequence(Qt::Key_M), this);
    connect(mute, &QShortcut::activated, &soundPanel, &CSoundPanel::ToggleMute);

    tickTimer.setTimerType(Qt::PreciseTimer);
    tickTimer.setInterval(kTickMilliseconds);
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
    // Without graphics or views nothing would ever tick: the message has
    // been shown, so end instead of leaving a dead dialog.
    if (!OnInitDialog())
    {
        return -1;
    }
    return exec();
}

bool CJaxoDlg::OnInitDialog()
{
    setWindowIcon(appIcon);
    soundPanel.Attach(qobject_cast<QSlider*>(GetControl(IdMusicVolume)),
                      qobject_cast<QSlider*>(GetControl(IdEffectsVolume)),
                      qobject_cast<QCheckBox*>(GetControl(IdMute)));
    if (!HZRD3D_GraphicsSystem::GetInstance().CreateGraphicsContext(WindowRef(this)))
    {
        return false;
    }
    if (!InstallView(editorHandler, IdEditorView) || !InstallView(worldHandler, IdWorldView))
    {
        return false;
    }
    placement->Restore();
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
    if (tickDriver)
    {
        tickDriver->PlayTick();
    }
    else
    {
        PlayersTick();
    }
    ShowCounters();
    ShowButtons();
    editorHandler.SetWorldBounds(world.editorViewBox);
    worldHandler.SetWorldBounds(world.worldViewBox);
    worldHandler.DrawView();
    editorHandler.DrawView();
    if (firstFrameAction && !editorHandler.viewWindow.LastShownFrame().isNull())
    {
        // Queued behind this tick's paints.
        QTimer::singleShot(0, this, std::exchange(firstFrameAction, nullptr));
    }
    if (tickObserver)
    {
        tickObserver->TickEnds();
    }
}

void CJaxoDlg::PlayersTick()
{
    keyboard.Read();
    TickCommand command;
    command.keys = HeldKeys();
    if (commandSource)
    {
        TickCommand played;
        commandSource->AddInput(world, played);
        command.keys |= played.keys;
        for (int i = 0; i < played.eventCount; ++i)
        {
            const CommandEvent& event = played.events[i];
            if (event.type == CommandType::StartReset || event.type == CommandType::Pause)
            {
                ApplyButton(event.type);
            }
            else
            {
                input.ApplyEvent(event);
            }
        }
    }
    input.ApplyTick(command);
    recorder.AfterTick();
}

std::uint8_t CJaxoDlg::HeldKeys() const
{
    std::uint8_t keys = 0;
    const std::pair<GameKey, CommandKey> table[] = {
        {KeyLeft, CommandKeyLeft}, {KeyRight, CommandKeyRight}, {KeyUp, CommandKeyUp},
        {KeyDown, CommandKeyDown}, {KeySpace, CommandKeySpace},
    };
    for (const auto& [key, bit] : table)
    {
        if (keyboard.IsDown(key))
        {
            keys |= bit;
        }
    }
    return keys;
}

void CJaxoDlg::ShowCounters()
{
    SetControlText(IdBananasOne, QString::number(world.hero1->bananas));
    SetControlText(IdBananasTwo, QString::number(world.hero2->bananas));
    SetControlText(IdHealthOne, QString::number(world.hero1->health));
    SetControlText(IdHealthTwo, QString::number(world.hero2->health));
}

void CJaxoDlg::OnExit()
{
    if (ConfirmQuit())
    {
        reject();
    }
}

void CJaxoDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel))
    {
        OnExit();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CJaxoDlg::closeEvent(QCloseEvent* event)
{
    if (!ConfirmQuit())
    {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool CJaxoDlg::ConfirmQuit()
{
    if (askingToQuit)
    {
        // The open question answers for this request too.
        return false;
    }
    // A replay has nothing of the player's to lose, and pausing its world
    // would put it out of step with the record.
    if (tickDriver)
    {
        return true;
    }
    // A finished match has nothing left to lose.
    const GameState played = world.state == GameState::Paused ? world.savedState : world.state;
    if (played == GameState::Idle || played == GameState::GameOver)
    {
        return true;
    }
    askingToQuit = true;
    // Nothing moves behind the question, and the views say why.
    const bool pausedHere = world.state != GameState::Paused;
    if (pausedHere)
    {
        ApplyButton(CommandType::Pause);
    }
    const bool quit = AskMessageBox(this, L"A match is under way. Quit the game?", L"Jaxo");
    if (!quit && pausedHere && world.state == GameState::Paused)
    {
        ApplyButton(CommandType::Pause);
    }
    askingToQuit = false;
    return quit;
}

void CJaxoDlg::OnStartReset()
{
    ApplyButton(CommandType::StartReset);
}

void CJaxoDlg::OnPause()
{
    ApplyButton(CommandType::Pause);
}

void CJaxoDlg::OnGameMode()
{
    if (!tickDriver)
    {
        input.ApplyEvent({CommandType::GameMode});
    }
}

void CJaxoDlg::ApplyButton(CommandType type)
{
    if (!tickDriver)
    {
        input.ApplyEvent({type});
    }
    ShowButtons();
}

void CJaxoDlg::ShowButtons()
{
    // The mode choice shows between matches (the second mode disabled).
    const bool running = world.MatchRunning();
    for (int id : {IdModeGroup, IdModeSecond, IdModeTwoPlayers})
    {
        ShowControl(id, !running);
    }
    SetControlText(IdStartReset, running ? QStringLiteral("Reset") : QStringLiteral("Start"));
    SetControlText(IdPause,
                   world.state == GameState::Paused ? QStringLiteral("UnPause") : QStringLiteral("Pause"));
}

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
