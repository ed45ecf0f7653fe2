/*
 * Feeds the dialog a seeded stream of random events and stops at the first one that leaves a rule
 * of the game broken. For each event, RandomEvent looks at the game's state and makes exactly one
 * call to Do, which records the event, sends it and brings the running tallies up to date.
 * Violation then compares the world, the labels and those tallies, and must run once after each
 * event because a tick arms some of its checks. RunTick takes figures before and after the timer
 * call, so that hits, swings and time spent in a phase can be judged. On failure the seed and the
 * last events are printed, enough to follow the run again.
 */
#include "CBanana.h"
#include "DialogFixture.h"
#include "GameConstants.h"
#include "HZRD3D_GraphicsSystem.h"
#include "HZRMFC_UIWindow.h"
#include "HZR_PrimitiveCircle.h"
#include "HeadlessDevice.h"
#include "RecordingSoundSystem.h"

#include <QCoreApplication>
#include <QTest>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

// The real dialog on the headless device under long runs of random input:
// game keys and others, both mouse buttons in both views, Start/Reset and
// Pause, and ticks of random length with stalls. After every event the game
// must still be one a player can go on with.
//
// JAXO_RANDOM_EVENTS sets how many events run in all, shared among the seeds.

namespace
{
// Shared by four seeds this is 25000 events each, above the 20000 from which the test also demands
// throws and finished matches.
constexpr std::int64_t kDefaultEvents = 100000;
constexpr std::uint32_t kSeeds[] = {1, 2, 3, 4};

// Rounds the share up, so no requested event is lost: 100001 gives 25001 for each of the four
// seeds. A bad setting fails the test and gives 0, which leaves the event loop empty.
std::int64_t EventsPerSeed()
{
    std::int64_t total = kDefaultEvents;
    if (const char* text = std::getenv("JAXO_RANDOM_EVENTS"))
    {
        char* end = nullptr;
        total = std::strtoll(text, &end, 10);
        // The three parts catch text without digits, text with a tail such as "10k", and zero or
        // negative numbers.
        if (end == text || *end != '\0' || total < 1)
        {
            ADD_FAILURE() << "JAXO_RANDOM_EVENTS is not a positive number: " << text;
            return 0;
        }
    }
    const auto seeds = static_cast<std::int64_t>(std::size(kSeeds));
    return (total + seeds - 1) / seeds;
}

// The phase that lies under a pause, so that the rules of a phase go on being checked while the
// game is paused.
GameState Unpaused(const CGameWorld& world)
{
    return world.state == GameState::Paused ? world.savedState : world.state;
}

// Needed beside the range checks: a NaN compares false with both bounds, so "too low or too high"
// would let it pass.
bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Starts with a space because it is appended to the text of a broken rule.
std::string At(const Vec3& v)
{
    return " at (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

enum class Action
{
    Tick,
    KeyPress,
    KeyRelease,
    OtherKey,
    MousePress,
    MouseMove,
    MouseRelease,
    DoubleClick,
    AimedThrow,
    StartReset,
    Pause,
};

// The words after an action's name give the meaning of the numbers that History prints behind it,
// in the order of the Event's fields. With no default label, a compiler can warn about an action
// that has no name here.
const char* ActionName(Action action)
{
    switch (action)
    {
    case Action::Tick:
        return "tick ms";
    case Action::KeyPress:
        return "key press";
    case Action::KeyRelease:
        return "key release";
    case Action::OtherKey:
        return "other key";
    case Action::MousePress:
        return "mouse press view/button/x/y";
    case Action::MouseMove:
        return "mouse move view/x/y";
    case Action::MouseRelease:
        return "mouse release view/button/x/y";
    case Action::DoubleClick:
        return "double click view/x/y";
    case Action::AimedThrow:
        return "aimed throw x/y";
    case Action::StartReset:
        return "Start/Reset";
    case Action::Pause:
        return "Pause";
    }
    return "?";
}

// Holds all that was drawn at random, so sending it needs no further draw and the history shows
// exactly what was sent. A mouse press of 0, 1, 30, 40 is the right button in the first view at x
// 30, y 40; fields an action doesn't use stay 0.
struct Event
{
    Action action = Action::Tick;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
};

// An index into this list is what a key event carries, and keysDown uses the same index.
constexpr Qt::Key kGameKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                 Qt::Key_Down, Qt::Key_Space, Qt::Key_Return};
// Keys a player may hit by mistake; Escape is left out, as it would ask to
// quit instead of play.
constexpr Qt::Key kOtherKeys[] = {Qt::Key_M,    Qt::Key_Tab,    Qt::Key_A,         Qt::Key_1,
                                  Qt::Key_Home, Qt::Key_PageUp, Qt::Key_Backspace, Qt::Key_F1};
// The index of a button is also its bit in heldButtons: left 1, right 2, middle 4.
constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

// The longest a throw can fly: thrown straight up at full power from the top
// of the level, then falling below its bottom.
float LongestFlightSeconds(const CGameWorld& world)
{
    // Time to climb plus time to fall. With speed 10, gravity 5 and a level 30 high, the climb
    // takes 2 s and adds 10, and the fall of 40 takes 4 s, so 6 s in all.
    const float speed = kMaxPower * kThrowFactor;
    const float height = world.worldViewBox.Height() + speed * speed / (2.0f * kBananaGravity);
    return speed / kBananaGravity + std::sqrt(2.0f * height / kBananaGravity);
}

// The swing turns the arm 2.5 degrees a tick up to 90.
constexpr int kLongestSwingTicks = 37;

// Keeps its own picture of the input (keys down, buttons held, the view that has the mouse) and
// its own tallies of the game, against which Violation holds the world. The parameter is the seed.
class RandomInputTest : public DialogFixture, public ::testing::WithParamInterface<std::uint32_t>
{
protected:
    // The headless context has to be in place before the base class sets up the dialog, and the
    // views are taken afterwards because they belong to that dialog. Recording is off, as no check
    // here reads what was drawn.
    void SetUp() override
    {
        HZRD3D_GraphicsSystem& graphics = HZRD3D_GraphicsSystem::GetInstance();
        graphics.ReleaseContext();
        graphics.CreateHeadlessContext()->SetRecording(false);
        DialogFixture::SetUp();
        views = {&dialog->editorHandler.viewWindow, &dialog->worldHandler.viewWindow};
        random.seed(GetParam());
    }

    void TearDown() override
    {
        // QTest remembers held buttons from one test to the next.
        while (heldButtons != 0)
        {
            // Each call clears the lowest held bit, so the loop ends: with right and middle held
            // (6) it releases 1, then 2. It must come before the base TearDown, while the views
            // still exist.
            ReleaseMouse(std::countr_zero(heldButtons));
        }
        DialogFixture::TearDown();
        HZRD3D_GraphicsSystem::GetInstance().ReleaseContext();
    }

    // From 0 to bound - 1; bound must be above 0. A plain remainder gives the same number with
    // every standard library, which the standard distributions don't promise, so a seed keeps its
    // meaning.
    int Below(int bound) { return static_cast<int>(random() % static_cast<std::uint32_t>(bound)); }

    // One random event, chosen with weights that let matches run their course.
    void RandomEvent()
    {
        const GameState state = world->state;
        // Pauses are short; Start comes soon after a match ends, Reset seldom
        // during one, more often while paused.
        const bool paused = state == GameState::Paused;
        const bool waiting = state == GameState::Idle || state == GameState::GameOver;
        // About 3 percent of events while paused, so a pause lasts some 33 events, and 0.1 percent
        // otherwise.
        if (Below(10000) < (paused ? 300 : 10))
        {
            Do({Action::Pause});
            return;
        }
        // About 2 percent while no match runs, 0.3 percent while paused and 0.01 percent in play,
        // so most matches aren't cut short by a Reset.
        if (Below(10000) < (waiting ? 200 : paused ? 30 : 1))
        {
            Do({Action::StartReset});
            return;
        }
        const int roll = Below(10000);
        // Of the events that get this far, 40 percent are ticks, 20 percent game keys and 2
        // percent other keys. Another 13 percent are aimed throws when one is possible, and the
        // rest go to the mouse. A normal tick is 0 to 100 ms, a stall 400 to 2000 ms.
        if (roll < 4000)
        {
            // Mostly a normal tick, now and then a stall.
            Do({Action::Tick, Below(100) < 2 ? 400 + Below(1601) : Below(101)});
        }
        else if (roll < 6000)
        {
            const int key = Below(static_cast<int>(std::size(kGameKeys)));
            // A key that is down can only be released and one that is up only pressed, so keys
            // stay held across ticks and other events.
            Do({keysDown[key] ? Action::KeyRelease : Action::KeyPress, key});
        }
        else if (roll < 6200)
        {
            Do({Action::OtherKey, Below(static_cast<int>(std::size(kOtherKeys)))});
        }
        else if (roll < 7500 && heldButtons == 0 && state == GameState::Aiming && world->banana &&
                 !world->throwing)
        {
            AimedThrow();
        }
        else
        {
            RandomMouseEvent();
        }
    }

    // A click where a throw at the current power would meet the other hero,
    // give or take a few pixels, so that hits and their ends come about.
    void AimedThrow()
    {
        CGameWorld& w = *world;
        const Vec3 hand = w.ActiveHero()->GetHandWorldPosition();
        const CHero& other = w.playerOneTurn ? *w.hero2 : *w.hero1;
        const Vec3 target = other.GetWorldPosition();
        const float dx = target.x - hand.x;
        const float dy = target.y - hand.y;
        const float speed = w.power * kThrowFactor;
        const float g = kBananaGravity;
        // The part under the root in the formula for the launch angle that reaches a point dx, dy
        // away. With speed 10, gravity 10, dx 6 and dy 0 it is 10000 - 3600 = 6400. The high arc
        // then has a tangent of (100 + 80) / 60 = 3, about 72 degrees.
        const float root = speed * speed * speed * speed - g * (g * dx * dx + 2.0f * dy * speed * speed);
        // Below zero, no angle reaches the other hero at this power; dx 12 in the same example
        // gives 10000 - 14400. A mouse event takes its place, so the call still yields one event.
        if (root < 0.0f)
        {
            RandomMouseEvent();
            return;
        }
        // The high arc, over the rock.
        const float angle = std::atan2(speed * speed + std::sqrt(root), g * std::fabs(dx));
        // The angle comes from the size of dx and lies between 0 and 90 degrees, so the sign of dx
        // has to turn the click to the left or right of the hand.
        const float x = hand.x + 10.0f * std::cos(angle) * (dx < 0.0f ? -1.0f : 1.0f);
        const float y = hand.y + 10.0f * std::sin(angle);
        const QPoint at = PixelOf(dialog->editorHandler, x, y) + QPoint(Below(5) - 2, Below(5) - 2);
        Do({Action::AimedThrow, at.x(), at.y()});
        ++aimed;
    }

    void RandomMouseEvent()
    {
        // The view that had the press keeps the mouse until every button is up.
        const int view = heldButtons != 0 ? grabView : Below(2);
        const QSize size = views[view]->size();
        // Drags may leave the view.
        const int x = Below(size.width() * 7 / 5 + 1) - size.width() / 5;
        // A view 100 high gives -20 to 120, a fifth of its size beyond either edge.
        const int y = Below(size.height() * 7 / 5 + 1) - size.height() / 5;
        // The second roll is a new one, so the shares are 60 percent left, 32 percent right and 8
        // percent middle.
        const int button = Below(10) < 6 ? 0 : Below(10) < 8 ? 1 : 2;
        const int roll = Below(100);
        if (heldButtons == 0)
        {
            if (roll < 2)
            {
                // A hover: the views ignore it.
                Do({Action::MouseMove, view, x, y});
                return;
            }
            Do({roll < 12 ? Action::DoubleClick : Action::MousePress, view, button, x, y});
        }
        else if (roll < 55)
        {
            Do({Action::MouseMove, view, x, y});
        }
        else if (roll < 60 && (heldButtons & (1u << button)) == 0)
        {
            Do({Action::MousePress, view, button, x, y});
        }
        else
        {
            // Takes the lowest or the highest held button, so releases don't always follow the
            // order of the presses. With left and middle held (5) that is 0 or 2. At least one bit
            // is set here, without which the index would fall outside kButtons.
            const int held =
                Below(2) == 0 ? std::countr_zero(heldButtons) : 31 - std::countl_zero(heldButtons);
            Do({Action::MouseRelease, view, held, x, y});
        }
    }

    void Do(const Event& event)
    {
        // Recorded before it is sent, so the event that breaks a rule is the last one in the
        // history. Once full, the ring overwrites its oldest entry.
        history[count % history.size()] = event;
        ++count;
        switch (event.action)
        {
        case Action::Tick:
            RunTick(event.a);
            break;
        case Action::KeyPress:
            PressKey(kGameKeys[event.a]);
            keysDown[event.a] = true;
            break;
        case Action::KeyRelease:
            ReleaseKey(kGameKeys[event.a]);
            keysDown[event.a] = false;
            break;
        case Action::OtherKey:
            PressKey(kOtherKeys[event.a]);
            ReleaseKey(kOtherKeys[event.a]);
            break;
        case Action::MousePress:
            // With a button already held, RandomMouseEvent has chosen this same view, so a second
            // press doesn't move the grab.
            grabView = event.a;
            heldButtons |= 1u << event.b;
            QTest::mousePress(views[event.a], kButtons[event.b], {}, QPoint(event.c, event.d));
            break;
        case Action::MouseMove:
            QTest::mouseMove(views[event.a], QPoint(event.b, event.c));
            break;
        case Action::MouseRelease:
            ReleaseMouse(event.b, QPoint(event.c, event.d));
            break;
        case Action::DoubleClick:
            // As the window system sends it: press, release, double click, release.
            QTest::mouseClick(views[event.a], kButtons[event.b], {}, QPoint(event.c, event.d));
            // heldButtons is left alone: a double click is sent only with no button held, and it
            // ends with the button up.
            QTest::mouseDClick(views[event.a], kButtons[event.b], {}, QPoint(event.c, event.d));
            QTest::mouseRelease(views[event.a], kButtons[event.b], {}, QPoint(event.c, event.d));
            break;
        case Action::AimedThrow:
            QTest::mouseClick(views[0], Qt::LeftButton, {}, QPoint(event.a, event.b));
            break;
        case Action::StartReset:
            ClickButton(IdStartReset);
            break;
        case Action::Pause:
            ClickButton(IdPause);
            break;
        }
        CountSounds();
        // Counts the start of a swing, not each event during it. Sounds are counted just before,
        // so both totals are current when Violation compares them.
        if (!throwing && world->throwing)
        {
            ++throws;
        }
        throwing = world->throwing;
        // Comes last, since RunTick needs the phase as it was after the previous event.
        TrackPhase();
    }

    // Goes to the view that had the press, even if the point lies outside it. QTest takes the
    // default, null point as the widget's centre.
    void ReleaseMouse(int button, QPoint at = {})
    {
        heldButtons &= ~(1u << button);
        QTest::mouseRelease(views[grabView], kButtons[button], {}, at);
    }

    void RunTick(int milliseconds)
    {
        const int health[2] = {world->hero1->health, world->hero2->health};
        // Read before the tick, because a hit removes the bunch and its size could no longer be
        // asked for.
        const int bunch = world->banana ? world->banana->bunchSize : 0;
        const int hitsBefore = hitSounds;
        const GameState before = world->state;
        const bool swinging = world->throwing && before != GameState::Paused;

        // The clock moves first, so that the timer call sees the time as passed.
        clock.Advance(milliseconds);
        dialog->OnTimer();
        QCoreApplication::processEvents();
        ++ticks;

        CountSounds();
        const int lost = (health[0] - world->hero1->health) + (health[1] - world->hero2->health);
        // Lost health or a hit sound alone is enough to count as a hit, so one without the other
        // shows up as a fault. A bunch of 3 must take 3 from the two healths together, add one
        // sound and be gone.
        if (lost != 0 || hitSounds != hitsBefore)
        {
            ++hits;
            tickFault = lost == bunch && hitSounds == hitsBefore + 1 && !world->banana
                            ? ""
                            : "a hit costs the bunch's size in health and plays one sound";
        }
        if (world->state == GameState::GameOver && before != GameState::GameOver)
        {
            ++matchesEnded;
        }
        // Only a tick that begins unpaused and leaves the state as it was adds time; one that
        // changes the state belongs to two phases. A stall counts as kMaxTickSeconds at most,
        // which the limits in Violation build on.
        if (before != GameState::Paused && world->state == before && Unpaused(*world) == phase)
        {
            phaseSeconds += std::min(static_cast<float>(milliseconds) / 1000.0f, kMaxTickSeconds);
        }
        // Counts ticks that both begin and end in a swing. A tick that starts the swing or passes
        // in a pause leaves the count as it is, and the end of the swing clears it.
        swingTicks = !world->throwing ? 0 : swinging ? swingTicks + 1 : swingTicks;
        ticked = true;
    }

    // A new phase (or turn) starts its clock afresh.
    void TrackPhase()
    {
        const GameState now = Unpaused(*world);
        // Works on the unpaused state, so neither pausing nor going on restarts the phase's clock.
        if (now != phase || world->playerOneTurn != phaseForPlayerOne)
        {
            phase = now;
            phaseForPlayerOne = world->playerOneTurn;
            phaseSeconds = 0.0f;
        }
    }

    // Throw and hit sounds played so far.
    void CountSounds()
    {
        // Goes on from where the last call stopped, so calling it both in RunTick and in Do counts
        // no sound twice.
        const std::vector<std::string>& calls = sound->Calls();
        for (; soundsSeen < calls.size(); ++soundsSeen)
        {
            const std::string& call = calls[soundsSeen];
            if (call.starts_with("PlaySample "))
            {
                // The space before the name makes the whole file name match, not just its ending.
                throwSounds += call.ends_with(" manic.wav") ? 1 : 0;
                hitSounds += call.ends_with(" ow2.wav") ? 1 : 0;
            }
        }
    }

    // What no longer holds after the last event; empty when all is well.
    std::string Violation()
    {
        const CGameWorld& w = *world;
        const auto validState = [](GameState s)
        {
            return static_cast<int>(s) >= 0 && static_cast<int>(s) <= static_cast<int>(GameState::GameOver);
        };
        // The states come first because the checks below rely on Unpaused, which would answer
        // Paused if a pause were saved inside a pause.
        if (!validState(w.state) || !validState(w.savedState) ||
            (w.state == GameState::Paused && w.savedState == GameState::Paused))
            return "state and saved state are valid";
        const GameState state = Unpaused(w);

        // The lower bound on health leaves room for as much damage as one player's full stock of
        // bananas can do.
        for (const CHero* hero : {w.hero1.get(), w.hero2.get()})
        {
            // A hit may take more than the health left.
            if (hero->bananas < 0 || hero->bananas > kStartBananas || hero->health < kStartHealth - kStartBananas ||
                hero->health > kStartHealth)
                return "counters in range";
            if (hero->health <= 0 && state != GameState::GameOver)
                return "no health ends the match";
            const Vec3 at = hero->GetTransform().GetTranslation();
            // Mirrors the second hero's x, so one pair of walls serves both: he stands at 60 and
            // is tested as -60, between -125 and -32.
            const float x = hero == w.hero1.get() ? at.x : -at.x;
            // A drop sinks a hero on the floor by 2.5 until its next physics step.
            if (!Finite(at) || !Finite(hero->heroVelocity) || x < -125.0f || x > -32.0f || at.y < -34.5f ||
                at.y > w.worldViewBox.max.y)
                return "heroes inside their walls" + At(at);
        }

        if (w.banana)
        {
            // Where the world tests it: the circle's centre, spun with the bunch.
            Vec3 at = w.banana->circle->GetBounds().GetCenter();
            w.banana->PointToWorld(at);
            if (w.banana->bunchSize < 1 || w.banana->bunchSize > kMaxBunch)
                return "a bunch holds one to three";
            if (state != GameState::Aiming && state != GameState::Flying)
                return "a bunch only while aiming or flying";
            if (!Finite(at) || !Finite(w.banana->GetVelocity()) ||
                !w.worldBox.ContainsPoint(at.x, at.y, at.z))
                return "the bunch is inside the world" + At(at);
        }
        if (state == GameState::Flying && !w.banana)
            return "a flight has its bunch";
        if (w.throwing && (!w.banana || state != GameState::Aiming))
            return "a swing throws a loaded bunch";
        if (!Finite(w.launchVelocity))
            return "the launch velocity is finite";
        // A count of 0 is allowed as long as a bunch is loaded.
        if ((state == GameState::TurnStart || state == GameState::Moving || state == GameState::Aiming) &&
            w.ActiveHero()->bananas <= 0 && !w.banana)
            return "the player to move can throw";
        if (throwSounds != throws)
            return "one throw, one sound";

        // Works one way only: the marker may be hidden while aiming. The power bar, in contrast,
        // must match the marker both ways.
        if (w.aimMarker.IsVisible() && state != GameState::Aiming)
            return "the aim shows only while aiming";
        if (w.powerBar.GetPrimitive()->IsVisible() != w.aimMarker.IsVisible())
            return "the power bar goes with the aim";
        // Texts that stayed for good would pile up over thousands of events and pass this bound.
        if (w.texts.Count() > 32)
            return "texts expire";

        const HZR_BoundingBox& e = w.editorViewBox;
        const HZR_BoundingBox& level = w.worldViewBox;
        // Room for rounding where the close-up lies right against the level's edge.
        const float slack = 1e-3f;
        if (!Finite(e.min) || !Finite(e.max) || e.Width() <= 0.0f || e.Height() <= 0.0f ||
            e.min.x < level.min.x - slack || e.min.y < level.min.y - slack || e.max.x > level.max.x + slack ||
            e.max.y > level.max.y + slack)
            return "the close-up is inside the level" + At(e.min) + At(e.max);

        if (Text(IdStartReset) != (w.MatchRunning() ? "Reset" : "Start") ||
            Text(IdPause) != (w.state == GameState::Paused ? "UnPause" : "Pause"))
            return "the buttons read as the state";

        // The rest concerns figures that RunTick moves on, so it is checked once after each tick
        // and not after other events.
        if (!ticked)
            return {};
        ticked = false;
        if (!tickFault.empty())
            return tickFault;
        if (Text(IdBananasOne) != QString::number(w.hero1->bananas) ||
            Text(IdBananasTwo) != QString::number(w.hero2->bananas) ||
            Text(IdHealthOne) != QString::number(w.hero1->health) ||
            Text(IdHealthTwo) != QString::number(w.hero2->health))
            return "the labels show the counters";
        // One longest tick is added because the end of the time can be noticed only at a tick. A
        // paused game isn't judged here.
        if (w.state == GameState::Moving && phaseSeconds > kMovementSeconds + kMaxTickSeconds)
            return "the movement time ends";
        if (w.state == GameState::Flying && phaseSeconds > LongestFlightSeconds(w) + kMaxTickSeconds)
            return "a flight ends";
        // 90 degrees at 2.5 a tick are 36 ticks, so the limit of 37 leaves one to spare.
        if (swingTicks > kLongestSwingTicks)
            return "a swing ends";
        return {};
    }

    std::string History() const
    {
        std::ostringstream out;
        // After 30 events the 24 kept ones are #6 to #29, oldest first; before the ring is full
        // the list starts at #0. As each turn of the test's loop records one event, the last
        // number equals the event named in the failure.
        const std::int64_t first =
            std::max<std::int64_t>(0, count - static_cast<std::int64_t>(history.size()));
        for (std::int64_t i = first; i < count; ++i)
        {
            const Event& e = history[i % history.size()];
            out << "\n  #" << i << " " << ActionName(e.action) << " " << e.a << " " << e.b << " " << e.c
                << " " << e.d;
        }
        return out.str();
    }

    std::mt19937 random;
    std::array<HZRMFC_UIWindow*, 2> views{};
    std::array<Event, 24> history{};
    std::int64_t count = 0;
    bool keysDown[std::size(kGameKeys)] = {};
    std::uint32_t heldButtons = 0;
    // Has a meaning only while heldButtons isn't 0.
    int grabView = 0;

    std::size_t soundsSeen = 0;
    int throwSounds = 0;
    int hitSounds = 0;
    // The swing as it stood after the last event, to tell when a new one starts.
    bool throwing = false;
    int throws = 0;
    int aimed = 0;
    int hits = 0;
    int matchesEnded = 0;
    std::int64_t ticks = 0;

    bool ticked = false;
    std::string tickFault;
    GameState phase = GameState::Idle;
    bool phaseForPlayerOne = true;
    float phaseSeconds = 0.0f;
    int swingTicks = 0;
};

TEST_P(RandomInputTest, KeepsTheGamePlayableAfterEveryEvent)
{
    const std::int64_t events = EventsPerSeed();
    const auto begin = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < events; ++i)
    {
        // Another program's window on a shared display can take the focus,
        // and the game's keys need it.
        if (!dialog->isActiveWindow())
        {
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog.get(), 1000);
        }
        RandomEvent();
        const std::string broken = Violation();
        // Ends the run at the first broken rule, as what follows could be mere consequences of it.
        ASSERT_EQ(broken, "") << "seed " << GetParam() << ", event " << i
                              << "; the last events:" << History();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("seed %u: %lld events in %.1f s (%.0f/s): %lld ticks, %d throws, %d aimed, %d hits, %d "
                "matches ended\n",
                GetParam(), static_cast<long long>(events), seconds, static_cast<double>(events) / seconds,
                static_cast<long long>(ticks), throws, aimed, hits, matchesEnded);

    // A run that never reached the game would prove nothing.
    EXPECT_TRUE(dialog->isActiveWindow());
    // A short run may by chance see no throw or no finished match, so only longer ones have to
    // show them.
    if (events >= 20000)
    {
        EXPECT_GT(throws, 0);
        EXPECT_GT(matchesEnded, 0);
    }
}

// Makes one test of each seed, with a fresh dialog and tallies that start at zero.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputTest, ::testing::ValuesIn(kSeeds));
} // namespace
