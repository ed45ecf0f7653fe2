/*
 * Runs the game's window and its tick: input is gathered, the world advances, the guides follow
 * and both views are drawn. The constructor makes the controls and connections; DoModal then
 * attaches the views, applies the settings and starts the timer before the event loop. A tick
 * comes from a tick driver if there is one, else from a live network match, else from the players
 * here. ApplyButton routes Start, Reset and Pause by the same three cases. The world's state, or
 * the saved state beneath a pause, decides what buttons, keys and questions may do.
 */
#include "CJaxoDlg.h"

#include "AppIcon.h"
#include "CComputerPlayer.h"
#include "CKeySheet.h"
#include "CDialogLayout.h"
#include "CNetworkDialog.h"
#include "CNetworkPlay.h"
#include "CNetworkWaitBox.h"
#include "CGameWorld.h"
#include "CTickDriver.h"
#include "CTickObserver.h"
#include "CWindowKeys.h"
#include "CommandSource.h"
#include "ControlIds.h"
#include "GameConstants.h"
#include "GoldenCheck.h"
#include "HZRD3D_GraphicsSystem.h"
#include "MatchEnding.h"
#include "MessageBox.h"
#include "StatusText.h"
#include "WindowRef.h"
#include "WallClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QSlider>

#include <cstdio>
#include <utility>

CJaxoDlg::CJaxoDlg(CGameWorld& world, QWidget* parent)
    : QDialog(parent), input(world), recorder(world, input, WallClockSeconds), worldHandler(world, input),
      editorHandler(world, input), world(world)
{
    appIcon = CreateAppIcon();
    tickClock.Start();
    // The world's messages (turns, keys, the end) go to the status line.
    world.statusOut = [](const std::wstring& text, StatusKind kind)
    {
        SetStatusText(text, kind);
    };
    setWindowTitle(QStringLiteral("Jaxo"));
    setFont(CDialogLayout::FittingFont(font(), CWindowPlacement::Room(*this),
                                       world.worldViewBox.Width() / world.worldViewBox.Height()));
    // Made after setFont, because the layout is worked out from the dialog's font.
    const CDialogLayout layout(font());
    layout.CreateControls(this, controls);
    placement = std::make_unique<CWindowPlacement>(*this, layout, settings,
                                                   world.editorViewBox.Width() / world.editorViewBox.Height(),
                                                   world.worldViewBox.Width() / world.worldViewBox.Height());

    // GetControl may give null, which qobject_cast passes on, so a control that is not there
    // merely goes unconnected.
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
    for (int id : {IdModeTwoPlayers, IdModeSecond, IdModeNetwork})
    {
        if (auto* mode = qobject_cast<QRadioButton*>(GetControl(id)))
        {
            // The clicked signal comes from the user and not from setChecked, so selecting a mode
            // in code leaves the saved setting alone.
            connect(mode, &QRadioButton::clicked, this, &CJaxoDlg::OnGameMode);
        }
    }
    if (auto* level = qobject_cast<QComboBox*>(GetControl(IdLevel)))
    {
        connect(level, &QComboBox::currentIndexChanged, this, &CJaxoDlg::OnLevel);
    }

    if (auto* guidance = qobject_cast<QCheckBox*>(GetControl(IdGuidance)))
    {
        connect(guidance, &QCheckBox::toggled, this, &CJaxoDlg::OnGuidance);
    }
    if (auto* aimHelp = qobject_cast<QComboBox*>(GetControl(IdAimHelp)))
    {
        // Filled before the connection is made: clearing and adding items changes the current
        // index, and that would overwrite the saved aim help. The items stand in the order of the
        // AimHelp values, as OnAimHelp casts the index.
        aimHelp->clear();
        aimHelp->addItems(
            {QStringLiteral("No aim help"), QStringLiteral("Last throw"), QStringLiteral("Coach")});
        connect(aimHelp, &QComboBox::currentIndexChanged, this, &CJaxoDlg::OnAimHelp);
    }
    placement->SetFullScreenChanged(
        [this](bool full)
        {
            fullScreen = full;
            // The full-screen state is passed on at once, and ApplyGuidance then moves the
            // counters into or out of the level's view.
            turnGuide.SetFullScreen(full);
            ApplyGuidance();
        });
    // A replay watched here has its own Escape.
    windowKeys = new CWindowKeys(
        *this,
        {[this] { return fullScreen || tickDriver != nullptr; },
         [this]
         { return !tickDriver && PlayedState() != GameState::Idle && PlayedState() != GameState::GameOver; },
         [this]
         {
             // Only between matches, and with neither a tick driver nor a live network match.
             return !tickDriver && !(network && !network->Ended()) &&
                    (PlayedState() == GameState::Idle || PlayedState() == GameState::GameOver);
         },
         [this] { OnPause(); }, [this] { OnStartReset(); },
         [this]
         {
             // Reads keySheet when called, and that member is set just below; the keys are not
             // listened to until OnInitDialog.
             return keySheet->Close();
         }});
    keySheet = new CKeySheet(
        *this,
        [this](bool open)
        {
            // A local match waits while its player reads.
            const bool local = !tickDriver && !(network && !network->Ended());
            if (open && local && this->world.MatchRunning() && this->world.state != GameState::Paused)
            {
                // Remembered so that closing the sheet lifts only the pause it made itself. A
                // match the player had already paused stays paused, and the exchange below clears
                // the mark for the next opening.
                pausedForSheet = true;
                ApplyButton(CommandType::Pause);
            }
            else if (!open && std::exchange(pausedForSheet, false) && this->world.state == GameState::Paused)
            {
                ApplyButton(CommandType::Pause);
            }
        });
    auto* keys = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(keys, &QShortcut::activated, this, &CJaxoDlg::ToggleKeySheet);

    auto* mute = new QShortcut(QKeySequence(Qt::Key_M), this);
    connect(mute, &QShortcut::activated, &soundPanel, &CSoundPanel::ToggleMute);

    // Qt's default coarse timer may be off by about five percent, which would show in the game's
    // speed. The timer is only set up here; OnInitDialog starts it.
    tickTimer.setTimerType(Qt::PreciseTimer);
    tickTimer.setInterval(kTickMilliseconds);
    connect(&tickTimer, &QTimer::timeout, this, &CJaxoDlg::OnTimer);
}

CJaxoDlg::~CJaxoDlg()
{
    tickTimer.stop();
    // Cleared only if this dialog installed it, so a dialog that failed to initialise does not
    // take away a sink set by someone else.
    if (statusConnected)
    {
        SetStatusSink({});
    }
    // ApplyGuidance may have switched the echoes off, and that switch lies outside this object.
    ShowStatusEchoes(true);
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

// The graphics context comes before the views that are attached to it, and the timer starts last,
// so no tick meets a half-built window. False makes DoModal return without entering the event
// loop.
bool CJaxoDlg::OnInitDialog()
{
    setWindowIcon(appIcon);
    choicePanel.Attach(qobject_cast<QComboBox*>(GetControl(IdLevelChoice)),
                       qobject_cast<QComboBox*>(GetControl(IdWindChoice)),
                       qobject_cast<QLineEdit*>(GetControl(IdLevelCode)), qobject_cast<QLabel*>(GetControl(IdWind)),
                       qobject_cast<QLabel*>(GetControl(IdSessionScore)));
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

    // The setting knows only computer or person, so the network mode is not restored from an
    // earlier run.
    if (auto* mode = qobject_cast<QRadioButton*>(
            GetControl(settings.ComputerOpponent() ? IdModeSecond : IdModeTwoPlayers)))
    {
        mode->setChecked(true);
    }
    if (auto* level = qobject_cast<QComboBox*>(GetControl(IdLevel)))
    {
        level->setCurrentIndex(settings.Level());
    }
    if (auto* guidance = qobject_cast<QCheckBox*>(GetControl(IdGuidance)))
    {
        guidance->setChecked(settings.Guidance());
    }
    if (auto* aimHelp = qobject_cast<QComboBox*>(GetControl(IdAimHelp)))
    {
        aimHelp->setCurrentIndex(static_cast<int>(settings.GetAimHelp()));
    }
    // Called outright, because the controls signal only a change: a box that already stood at its
    // saved value would leave the overlay and views without their settings.
    ApplyGuidance();
    ShowButtons();
    if (auto* status = qobject_cast<QLineEdit*>(GetControl(IdStatus)))
    {
        // A QPointer turns null when the field is destroyed, so a message that arrives late is
        // dropped.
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
    // Follows the sink, or the field would not receive this first line.
    SetStatusText(L"Select Opponent and Press Start to Begin");
    keyboard.Open(this);
    windowKeys->Listen();
    tickTimer.start();
    return true;
}

// The view takes the placeholder's place and also its id in the table, so GetControl finds the
// view from then on and not the widget it replaced.
bool CJaxoDlg::InstallView(CAppHandlerBase& handler, int placeholderId)
{
    if (!handler.viewWindow.ReplaceDialogControl(this, placeholderId))
    {
        return false;
    }
    controls[placeholderId] = &handler.viewWindow;
    return handler.viewWindow.AttachViewport(&handler);
}

// The order counts: the world advances first, then the guides and counters read the result, and
// the views are drawn last with the bounds this tick left behind.
void CJaxoDlg::OnTimer()
{
    if (tickObserver)
    {
        tickObserver->TickBegins();
    }
    // The driver comes first, so a replay is not mixed with live input. A network match that has
    // ended falls through to the local tick, which keeps its last scene alive.
    if (tickDriver)
    {
        tickDriver->PlayTick();
    }
    else if (network && !network->Ended())
    {
        network->PlayTick();
    }
    else
    {
        PlayersTick();
    }
    if (networkWait && network && network->Connected())
    {
        if (network->Ended())
        {
            // It ended before it began (a broker that cannot be used, a
            // different version): the reason stays in front of the player.
            networkWait->ShowFailure(network->StatusLine());
            // The box stays open with the reason. Forgetting it here keeps the next ticks from
            // filling it in again.
            networkWait = nullptr;
        }
        else
        {
            networkWait->close();
        }
    }
    // The guide learns who plays and what the link reports before AfterTick works on them. The
    // status line goes to the link note while the match lives and to the end note afterwards; the
    // local player is 0 without a live network match.
    turnGuide.SetComputerOpponent(computer != nullptr);
    turnGuide.SetLocalPlayer(network && !network->Ended() ? network->LocalPlayer() : 0);
    turnGuide.SetEndNote(network && network->Ended() ? network->StatusLine().toStdWString() : std::wstring());
    turnGuide.SetLinkNote(network && !network->Ended() ? network->StatusLine().toStdWString() : std::wstring());
    turnGuide.SetNames(network ? network->Name(1) : std::wstring(),
                       network ? network->Name(2) : std::wstring());
    turnGuide.AfterTick();
    throwTrail.AfterTick(!ComputerTurn());
    // Tests for any network object, even an ended one, which stays until the next button press
    // drops it.
    choicePanel.AfterTick(!tickDriver && !network);
    ShowCounters();
    ShowButtons();
    editorHandler.SetWorldBounds(world.editorViewBox);
    worldHandler.SetWorldBounds(world.worldViewBox);
    worldHandler.DrawView();
    editorHandler.DrawView();
    // Waits until the close-up has really shown a frame. The exchange empties the member as the
    // action is queued, so it runs once.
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

// Events are applied inside CollectInput, ahead of the tick itself; what is left in the command is
// the held keys and the time passed. The recorder comes last, to see the tick's outcome.
void CJaxoDlg::PlayersTick()
{
    keyboard.Read();
    TickCommand command;
    CollectInput(command);
    tickClock.Tick();
    command.milliseconds = tickClock.LastMilliseconds();
    input.ApplyTick(command);
    recorder.AfterTick();
}

// Gathers the player's input and the computer's separately, because only the player's is filtered
// by whose turn it is. Events go straight to the world, while held keys are returned in the
// command. Network play is handed this same method.
void CJaxoDlg::CollectInput(TickCommand& command)
{
    TickCommand played;
    played.keys = HeldKeys();
    // Either Enter key skips the move, once per press.
    const bool enter = keyboard.IsDown(KeyReturn) || keyboard.IsDown(KeyNumpadEnter);
    // Enter held for ten ticks gives one SkipMove. The held state is updated in the computer's
    // turn too, so a key still down when the turn changes is not taken for a new press.
    if (enter && !enterHeld)
    {
        played.Add({CommandType::SkipMove});
    }
    enterHeld = enter;
    if (commandSource)
    {
        // Added to the player's own input, so it passes through the same filter.
        commandSource->AddInput(world, played);
    }
    // In the computer's turn the player keeps the buttons and the overview.
    const bool computerTurn = ComputerTurn();
    if (!computerTurn)
    {
        command.keys |= played.keys;
    }
    for (int i = 0; i < played.eventCount; ++i)
    {
        const CommandEvent& event = played.events[i];
        // Aiming and skipping belong to whoever has the turn. Events of other kinds still go
        // through while the computer plays.
        const bool turnMove = event.type == CommandType::AimPress || event.type == CommandType::AimMove ||
                              event.type == CommandType::AimRelease || event.type == CommandType::SkipMove;
        if (event.type == CommandType::StartReset || event.type == CommandType::Pause)
        {
            // Start and Pause take the buttons' route, since they may have to go to the network or
            // set up a computer player.
            ApplyButton(event.type);
        }
        else if (!(turnMove && computerTurn))
        {
            input.ApplyEvent(event);
        }
    }
    if (computer)
    {
        // A command of its own, so the filter above does not drop the computer's moves in its own
        // turn.
        TickCommand moves;
        computer->AddInput(world, moves);
        command.keys |= moves.keys;
        for (int i = 0; i < moves.eventCount; ++i)
        {
            input.ApplyEvent(moves.events[i]);
        }
    }
}

GameState CJaxoDlg::PlayedState() const
{
    return world.state == GameState::Paused ? world.savedState : world.state;
}

// True when the move is not with the player at this machine, which in a live network match means
// the other player. The views' locks and the input filter rest on it.
bool CJaxoDlg::ComputerTurn() const
{
    if (network && !network->Ended())
    {
        return !network->LocalTurn();
    }
    return computer && world.MatchRunning() && !world.playerOneTurn;
}

bool CJaxoDlg::StartNetwork(const ConnectionPlan& plan, std::string& error)
{
    // The computer player goes first; otherwise CollectInput would add its moves to the network
    // match.
    computer.reset();
    // Hands over the dialog's own key reading and input collection, so both kinds of match treat
    // the keyboard alike.
    const NetworkWindow own{world, input, recorder, [this] { keyboard.Read(); },
                             [this](TickCommand& command) { CollectInput(command); }};
    // No tick follows the hero while the link waits: a window started by the
    // command line would show the level's middle until the match begins.
    if (world.state == GameState::Idle)
    {
        world.CloseUpOnActiveHero();
        world.ClampEditorView();
    }
    network = std::make_unique<CNetworkPlay>(own, plan, settings.PlayerName(), GoldenHash());
    // On failure the half-made match is dropped again, and the caller shows the error it left
    // behind.
    if (!network->Open(error))
    {
        network.reset();
        return false;
    }
    // Started from the command line too: the Game Mode box shows the match
    // it is in, and Start after it asks how to meet again. Not a click, so
    // the saved mode stays.
    if (auto* networkMode = qobject_cast<QRadioButton*>(GetControl(IdModeNetwork)))
    {
        networkMode->setChecked(true);
    }
    ShowNetworkWait();
    ShowButtons();
    return true;
}

void CJaxoDlg::ShowNetworkWait()
{
    const bool hosting = network->Hosting();
    const QString invite = hosting ? network->InviteText() : QString();
    if (hosting)
        std::fprintf(stderr, "jaxo: invite %s\n", qPrintable(invite));
    const QString heading =
        hosting ? QStringLiteral("Waiting for Player 2.") : QStringLiteral("Connecting to Player 1.");
    auto* box = new CNetworkWaitBox(this, heading, invite, hosting ? network->Addresses().mid(1) : QStringList());
    connect(box, &QDialog::rejected, this,
            [this]
            {
                // Closing the box from OnTimer rejects it too, but by then the link is up and the
                // match is kept. Only a box dismissed while still waiting cancels it.
                if (network && !network->Connected())
                {
                    network.reset();
                    SetStatusText(L"Network match cancelled");
                    ShowButtons();
                }
            });
    // Without this the keys may go nowhere once the box is gone.
    connect(box, &QDialog::finished, this, [this] { activateWindow(); });
    networkWait = box;
    // Shown without a loop of its own, so the call returns and the ticks that carry the connection
    // go on.
    box->show();
}

// Packs the held keys as one bit each, so left and up held together set both bits.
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
    // Guided, a last bunch that takes more than is left does not show below nothing.
    const bool guided = settings.Guidance();
    // Only the shown number changes; the hero's health in the world stays as the game counted it.
    SetControlText(IdHealthOne,
                   QString::number(guided ? ShownHealth(world.hero1->health) : world.hero1->health));
    SetControlText(IdHealthTwo,
                   QString::number(guided ? ShownHealth(world.hero2->health) : world.hero2->health));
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
    // P pauses, also full screen where the button is out of sight. Not a
    // shortcut: a replay window gives P a meaning of its own.
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::NoModifier && !tickDriver)
    {
        OnPause();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CJaxoDlg::closeEvent(QCloseEvent* event)
{
    if (!ConfirmQuit())
    {
        // Ignoring the event is what keeps the window open; without it Qt would go on to close the
        // dialog.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool CJaxoDlg::ConfirmQuit()
{
    // A message box runs its own event loop, so the window can be asked to close again while the
    // first question is open. Without this a second question would appear on top.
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
    if (network && !network->Ended())
    {
        // The other machine's match would end too: it is told, and saves its replay.
        askingToQuit = true;
        // A link that is still waiting is left without a question, as no match would be lost.
        const bool quit =
            !network->Connected() || AskMessageBox(this, L"A network match is under way. Leave it?", L"Jaxo");
        askingToQuit = false;
        if (quit)
        {
            network->Quit();
        }
        return quit;
    }
    if (!ConfirmEndingMatch(L"A match is under way. Quit the game?"))
    {
        return false;
    }
    // The match is kept as it stood at its last tick.
    recorder.Quit();
    return true;
}

// Serves quitting and resetting. It returns true when there is nothing to lose or the player
// agrees.
bool CJaxoDlg::ConfirmEndingMatch(const wchar_t* question)
{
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
    const bool quit = AskMessageBox(this, question, L"Jaxo");
    // After a refusal only a pause made here is lifted, and only if it still holds, since ticks go
    // on behind the question. After a yes the match stays paused for the caller to end.
    if (!quit && pausedHere && world.state == GameState::Paused)
    {
        ApplyButton(CommandType::Pause);
    }
    askingToQuit = false;
    return quit;
}

void CJaxoDlg::QuitNow()
{
    if (network && !network->Ended())
    {
        // The other machine is told, as when the player leaves.
        network->Quit();
    }
    recorder.Quit();
    // A question still open has its own event loop inside this dialog's and must end first. The
    // dialog itself can be the active modal widget, hence the second test.
    if (QWidget* question = QApplication::activeModalWidget(); question && question != this)
    {
        question->close();
    }
    reject();
}

// One button with two meanings. Between matches it starts, once a typed level code is accepted;
// during one it resets, after a question.
void CJaxoDlg::OnStartReset()
{
    if (tickDriver)
    {
        ApplyButton(CommandType::StartReset);
        return;
    }
    if (!world.MatchRunning())
    {
        if (!choicePanel.TakeTypedCode())
            return;
        ApplyButton(CommandType::StartReset);
        // Starts the guard time that the next click is measured against.
        sinceStart.start();
        return;
    }
    // The second click of a double click on Start would reset at once.
    if (sinceStart.isValid() && sinceStart.elapsed() < startGuardMilliseconds)
    {
        return;
    }
    // A question already open blocks this one, as both use the same flag and pause.
    if (!askingToQuit && ConfirmEndingMatch(L"A match is under way. Reset it?"))
    {
        ApplyButton(CommandType::StartReset);
    }
}

void CJaxoDlg::OnPause()
{
    ApplyButton(CommandType::Pause);
}

void CJaxoDlg::OnGameMode()
{
    const auto* second = qobject_cast<QRadioButton*>(GetControl(IdModeSecond));
    const auto* networked = qobject_cast<QRadioButton*>(GetControl(IdModeNetwork));
    const bool versusComputer = second && second->isChecked();
    // Choosing the network mode stores "person" here, since the setting has just the two values.
    settings.SetComputerOpponent(versusComputer);
    // A network match records its own mode.
    if (!tickDriver && !(networked && networked->isChecked()))
    {
        // The mode travels as a number, 2 against the computer and 1 for two people, through the
        // same input as the other events.
        input.ApplyEvent({CommandType::GameMode, versusComputer ? 2.0f : 1.0f});
    }
    ShowButtons();
}

void CJaxoDlg::OnLevel(int index)
{
    // Takes effect with the next match, because the computer player gets its level when it is
    // made.
    settings.SetLevel(index);
}

void CJaxoDlg::OnGuidance(bool on)
{
    settings.SetGuidance(on);
    ApplyGuidance();
}

void CJaxoDlg::OnAimHelp(int index)
{
    settings.SetAimHelp(static_cast<CGameSettings::AimHelp>(index));
    ApplyGuidance();
}

void CJaxoDlg::ToggleKeySheet()
{
    keySheet->Toggle();
    if (keySheet->IsOpen())
    {
        // Opening the sheet also brings the hints back, and the close-up is marked for redrawing
        // so they appear.
        turnGuide.ShowHintsAgain();
        editorHandler.Invalidate();
    }
}

bool CJaxoDlg::KeySheetOpen() const
{
    return keySheet->IsOpen();
}

// The one place where guidance, aim help and full screen reach the overlay, the captions, the
// trail and the views. Run it after any of the three changes.
void CJaxoDlg::ApplyGuidance()
{
    const bool on = settings.Guidance();
    guideOverlay.SetGuidance(on);
    captions.Apply(*this, on);
    // A guided player's status line says what is new, never the key just pressed.
    ShowStatusEchoes(!on);
    guideOverlay.SetAimHelp(settings.GetAimHelp());
    // Full screen hides the dialog's counters: the level's view shows them.
    guideOverlay.SetCounters(fullScreen);
    // Coaching needs both the guidance and the Coach choice; with either missing the trail is told
    // to stop.
    throwTrail.SetCoaching(on && settings.GetAimHelp() == CGameSettings::AimHelp::Coach);
    editorHandler.SetGuide(on ? &guideOverlay : nullptr);
    // In full screen the level's view keeps the overlay even without guidance, because the
    // counters are drawn by it.
    worldHandler.SetGuide(on || fullScreen ? &guideOverlay : nullptr);
}

void CJaxoDlg::ApplyButton(CommandType type)
{
    if (tickDriver)
    {
        // A replay plays its own buttons.
        ShowButtons();
        return;
    }
    if (network && !network->Ended())
    {
        // The sequencer applies it, on both machines.
        network->Press(type);
        ShowButtons();
        return;
    }
    // Drops a network match that has ended. Until this press its names and closing note stay on
    // show.
    network.reset();
    const auto* networkMode = qobject_cast<QRadioButton*>(GetControl(IdModeNetwork));
    if (type == CommandType::StartReset && !world.MatchRunning() && networkMode && networkMode->isChecked())
    {
        ConnectionPlan plan;
        std::string error;
        // A cancelled dialog leaves everything as it was. An error text appears only when the
        // connection could not be opened. Either way no local match starts.
        if (CNetworkDialog::Ask(this, settings, plan) && !StartNetwork(plan, error))
        {
            SetStatusText(QString::fromStdString(error).toStdWString());
        }
        ShowButtons();
        return;
    }
    // Comparing before and after shows whether this very press began a match; a pause or a reset
    // does not pass the test below.
    const bool wasRunning = world.MatchRunning();
    input.ApplyEvent({type});
    if (!wasRunning && world.MatchRunning())
    {
        // Each match against the computer has choices of its own.
        computer.reset();
        // Recorded as no computer first, so a match between two people does not carry over the
        // level and seed of an earlier one.
        recorder.SetComputer(kNoComputer, 0);
        if (settings.ComputerOpponent())
        {
            // The same seed and level go to the computer player and to the recorder, so the record
            // names the opponent that was really played.
            const std::uint64_t seed = QRandomGenerator::global()->generate64();
            computer =
                std::make_unique<CComputerPlayer>(2, static_cast<ComputerLevel>(settings.Level()), seed);
            recorder.SetComputer(static_cast<std::uint8_t>(settings.Level()), seed);
        }
        // Guided, no key echo follows to replace the line that asked for Start.
        SetStatusText(computer ? L"Match under way: Player 1 against the computer"
                               : L"Match under way: Player 1 against Player 2");
    }
    ShowButtons();
}

// Works everything out afresh from the present state, so it can run after each press and on each
// tick.
void CJaxoDlg::ShowButtons()
{
    // The mode choice shows between matches; the level counts against the computer only.
    const bool networked = network && !network->Ended();
    const bool running = world.MatchRunning() || networked;
    for (int id : {IdModeGroup, IdModeSecond, IdModeTwoPlayers, IdLevel, IdModeNetwork})
    {
        ShowControl(id, !running);
    }
    if (QWidget* level = GetControl(IdLevel))
    {
        level->setEnabled(settings.ComputerOpponent());
    }
    // Both views get the lock here, so it follows the turn from tick to tick.
    editorHandler.SetLocked(ComputerTurn());
    worldHandler.SetLocked(ComputerTurn());
    // A network match that is connected but not yet begun hides the mode choice and still reads
    // Start; only a running match reads Reset.
    SetControlText(IdStartReset, networked && !world.MatchRunning() ? QStringLiteral("Start")
                                 : running                          ? QStringLiteral("Reset")
                                                                    : QStringLiteral("Start"));
    SetControlText(IdPause,
                   world.state == GameState::Paused ? QStringLiteral("UnPause") : QStringLiteral("Pause"));
}

QWidget* CJaxoDlg::GetControl(int id) const
{
    const auto found = controls.find(id);
    // An unknown id gives null, as does one whose widget is gone, so callers test before use.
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
    // A null control fails each cast below, so setting the text of a missing control does nothing.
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

// Tries the same four kinds as SetControlText; a missing control or one of another kind gives an
// empty text.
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
