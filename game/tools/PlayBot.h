// A bot that plays the game through the real pointer, as a player would: it looks at the level through
// the main camera and physics queries (what is on screen and not hidden behind scenery), presses on a
// bullet flying at the player, an enemy or a loose prop, holds until the gun has pulled it to the hand,
// turns the hand so the throw flies at another enemy (or, with none left, onto the ground in view; in the
// basket challenge, down through the hoop),
// charges the throw when that makes the difference, and lets go. Between levels it presses the
// screens' own buttons (consent, an advert's close, the chests, next level, restart, the base's way back).
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include <memory>
#include <string>
#include <vector>

namespace gh {
class GameObject;
class LiveInputSource;
class Rigidbody;
class World;
} // namespace gh

namespace gh::game {

class GravityGunPointer;

class PlayBot {
public:
    explicit PlayBot(World& world);
    ~PlayBot();

    // Decides this frame's pointer events; call before each World::Frame.
    void BeforeFrame();

    // Press the buttons that lead on from a win, fail, chest, advert or menu screen.
    bool goOn = true;
    // Past the end of the level order: the start screen's challenge button leads on, not a tap on the level.
    bool toChallenge = false;
    // Frames between a throw and the next press.
    int restFrames = 6;
    // A press that grabs nothing is let go after this many frames.
    int giveUpFrames = 45;
    // Frames a way-on button shows before it is pressed: a player reads the screen first.
    int wayOnDelayFrames = 40;

    // How a person plays, for the difficulty report: slower to react, less exact with the finger, no
    // perfect timing of a release, and now and then a press beside its target. The same figures hold
    // for every level, so the win rates compare the levels, not the bot's moods.
    struct Handicap {
        // Seconds from the moment the bot picks a target to its press (human reaction to a thing
        // appearing or moving: about a third to a half of a second). A bullet that appears during the
        // wait is a new target and is waited for anew; a press that caught nothing is put right only
        // after another such time, landing again with the press error (the finger does not home in on
        // a moving target frame by frame).
        float reactionMinSeconds = 0.3f, reactionMaxSeconds = 0.5f;
        // The finger lands up to this share of the screen width away from where it aims, on a press
        // and on the release of a throw (a fingertip on a phone is some 4% of its width).
        float pressErrorShare = 0.03f, throwErrorShare = 0.035f;
        // Chance that a press lands clearly beside its target (three times the usual error).
        float missChance = 0.15f;
        // Up to this long held past the moment the throw is ready: a person does not let go on the frame.
        float releaseLateMaxSeconds = 0.25f;
    };
    // Plays with `handicap` from now on, its chances drawn from `seed`.
    void SetHandicap(const Handicap& handicap, uint64_t seed);
    bool handicapped() const { return handicapped_; }

    int presses = 0;     // presses on something in the level
    int throws = 0;      // releases of a held thing at the hand
    int aimedThrows = 0; // of them, throws predicted to reach another enemy
    int chargedThrows = 0;
    int wayOnTaps = 0;

    // One predicted throw: where the finger goes, and how close the flight passes the aim point.
    struct Plan {
        Vector2 pointer{0, 0};
        Vector3 aimAt{0, 0, 0};
        float halfHeight = 0; // the aim is an upright line this far up and down from aimAt (a body)
        float miss = 1e30f; // metres between the flight and the aim point at their closest
        bool charged = false;
    };

private:
    enum class Phase { Idle, Pulling, Aiming, Charging, Resting };

    bool TapWayOn();
    void Play();
    GameObject* PickTarget(Vector2& at) const;
    // A bullet on course for the player and close to it, in view.
    bool BulletClosingIn() const;
    // The point of `object` the bot presses or aims at (an enemy's chest, a prop's centre).
    Vector3 AimPointOf(const GameObject& object) const;
    // On screen and not hidden behind something else (`ignore` aside: what the hand holds);
    // `screen` gets the screen point.
    bool Sees(const GameObject& object, const Vector3& point, Vector2& screen, const GameObject* ignore = nullptr) const;
    // The best finger position to throw what the gun holds at `aimAt`.
    Plan PlanThrow(const GravityGunPointer& gun, const Rigidbody& held, const Vector3& aimAt, float halfHeight, bool charged) const;
    // Where to throw the held thing: the most urgent other living enemy in view (unless `enemies` is
    // off), else the ground in the middle of the view.
    bool ChooseAim(const GameObject& held, Vector3& aimAt, bool& atEnemy, bool enemies = true) const;
    // Whether the flight from the finger at `pointer` stays clear of scenery until near `aimAt`.
    bool ClearFlight(const GravityGunPointer& gun, const Rigidbody& held, const Plan& plan) const;
    float Miss(const GravityGunPointer& gun, const Rigidbody& held, Vector2 pointer, const Plan& aim) const;
    std::vector<Vector3> Flight(const GravityGunPointer& gun, const Rigidbody& held, Vector2 pointer, bool charged) const;

    void Press(Vector2 at);
    void Move(Vector2 to);
    void Release();

    World& world_;
    std::shared_ptr<LiveInputSource> source_;
    Phase phase_ = Phase::Idle;
    int phaseFrames_ = 0;
    Vector2 pointer_{0, 0};
    Ref<GameObject> aimed_;
    Plan plan_;
    bool planAtEnemy_ = false;

    std::string wayOnName_;
    int wayOnSeenFrames_ = 0;
    bool releasePending_ = false;
    bool handicapped_ = false;
    Handicap handicap_;
    Random rng_;
    int waitFrames_ = 0; // frames still to wait before the next press or release
    Ref<GameObject> waitFor_; // the bullet the reaction wait began for: a new one is a new reaction
    int correctFrames_ = 0;   // frames until a press that caught nothing is put right
    int ReactionFrames();
    // Where the finger really goes for a point aimed at, with the handicap's error (share of width).
    Vector2 Err(Vector2 aimed, float share);
    // Frames of a start screen seen without the challenge button while heading for it.
    int challengeWaitFrames_ = 0;
    static constexpr int kChallengeButtonWaitFrames = 90;
};

} // namespace gh::game
