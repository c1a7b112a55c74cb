// The reflected types of game/play/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

namespace game {
// Ties the gameplay component types to the type registry through a single call, RegisterPlayTypes.
// The macro lines declare the types by name, so this code needs the registry header alone and none
// of the components' own headers. Each declared name then has one call below, spelled Register,
// the name, Type, and qualified with game:: because the declarations sit in that namespace. What a
// type offers to content is listed beside its own code, as the GH_REFLECT(Player) block does for
// Player.
GH_DECLARE_TYPE(AudioInAnimation)
GH_DECLARE_TYPE(AutoDestroy)
GH_DECLARE_TYPE(Bullet)
GH_DECLARE_TYPE(CameraShake)
GH_DECLARE_TYPE(Dangerous)
GH_DECLARE_TYPE(DeactivateMeshRendererOnStart)
GH_DECLARE_TYPE(DemolishBuildingPart)
GH_DECLARE_TYPE(DontStartMotorUntilPlay)
GH_DECLARE_TYPE(DontStartTweenUntilPlay)
GH_DECLARE_TYPE(Enemy)
GH_DECLARE_TYPE(EnemyChange)
GH_DECLARE_TYPE(EnemyHealthBar)
GH_DECLARE_TYPE(EnemySpawner)
GH_DECLARE_TYPE(Explosion)
GH_DECLARE_TYPE(ExplosionSwitch)
GH_DECLARE_TYPE(ExplosionSwitchAndroid)
GH_DECLARE_TYPE(Explosive)
GH_DECLARE_TYPE(ExtraSpawner)
GH_DECLARE_TYPE(FacesCamera)
GH_DECLARE_TYPE(FreezeAllUntilCollision)
GH_DECLARE_TYPE(Grabbable)
GH_DECLARE_TYPE(GravityGunPointer)
GH_DECLARE_TYPE(Gun)
GH_DECLARE_TYPE(GunAutoShoot)
GH_DECLARE_TYPE(HandModel)
GH_DECLARE_TYPE(HelicopterEnemy)
GH_DECLARE_TYPE(InGameUIMarker)
GH_DECLARE_TYPE(KillInstantly)
GH_DECLARE_TYPE(LevelCoin)
GH_DECLARE_TYPE(LevelKey)
GH_DECLARE_TYPE(MannequinLook)
GH_DECLARE_TYPE(ObjectShooter)
GH_DECLARE_TYPE(ObjectShooterPath)
GH_DECLARE_TYPE(ObjectSpawner)
GH_DECLARE_TYPE(Player)
GH_DECLARE_TYPE(PlayerItemBomb)
GH_DECLARE_TYPE(PlayerItemBuzzSaw)
GH_DECLARE_TYPE(PondFish)
GH_DECLARE_TYPE(Rotator)
GH_DECLARE_TYPE(Shield)
GH_DECLARE_TYPE(SimpleCameraFollow)
GH_DECLARE_TYPE(SineMove)
GH_DECLARE_TYPE(SlightlyLookCamera)
GH_DECLARE_TYPE(SmallPlayerBomb)
GH_DECLARE_TYPE(SpecialEnemy)
GH_DECLARE_TYPE(TutorialArrow)
GH_DECLARE_TYPE(Water)
GH_DECLARE_TYPE(Weapon)
GH_DECLARE_TYPE(goalTrigger)
} // namespace game

// Adding a type takes two edits: a GH_DECLARE_TYPE line above and the matching call here. A call
// without its declaration does not compile, but a declaration without its call can go unnoticed in
// the build. Both lists keep the same alphabetical order, so a missing entry shows when they are
// compared side by side.
void RegisterPlayTypes()
{
    game::RegisterAudioInAnimationType();
    game::RegisterAutoDestroyType();
    game::RegisterBulletType();
    game::RegisterCameraShakeType();
    game::RegisterDangerousType();
    game::RegisterDeactivateMeshRendererOnStartType();
    game::RegisterDemolishBuildingPartType();
    game::RegisterDontStartMotorUntilPlayType();
    game::RegisterDontStartTweenUntilPlayType();
    game::RegisterEnemyType();
    game::RegisterEnemyChangeType();
    game::RegisterEnemyHealthBarType();
    game::RegisterEnemySpawnerType();
    game::RegisterExplosionType();
    game::RegisterExplosionSwitchType();
    // No platform condition surrounds this call, so the type is registered wherever
    // RegisterPlayTypes runs, whatever its name suggests.
    game::RegisterExplosionSwitchAndroidType();
    game::RegisterExplosiveType();
    game::RegisterExtraSpawnerType();
    game::RegisterFacesCameraType();
    game::RegisterFreezeAllUntilCollisionType();
    game::RegisterGrabbableType();
    game::RegisterGravityGunPointerType();
    game::RegisterGunType();
    game::RegisterGunAutoShootType();
    game::RegisterHandModelType();
    game::RegisterHelicopterEnemyType();
    game::RegisterInGameUIMarkerType();
    game::RegisterKillInstantlyType();
    game::RegisterLevelCoinType();
    game::RegisterLevelKeyType();
    game::RegisterMannequinLookType();
    game::RegisterObjectShooterType();
    game::RegisterObjectShooterPathType();
    game::RegisterObjectSpawnerType();
    game::RegisterPlayerType();
    game::RegisterPlayerItemBombType();
    game::RegisterPlayerItemBuzzSawType();
    game::RegisterPondFishType();
    game::RegisterRotatorType();
    game::RegisterShieldType();
    game::RegisterSimpleCameraFollowType();
    game::RegisterSineMoveType();
    game::RegisterSlightlyLookCameraType();
    game::RegisterSmallPlayerBombType();
    game::RegisterSpecialEnemyType();
    game::RegisterTutorialArrowType();
    game::RegisterWaterType();
    game::RegisterWeaponType();
    // The type's name is pasted in unchanged, which gives the lower-case g here. It stands last
    // because capitals sort before small letters.
    game::RegistergoalTriggerType();
}

} // namespace gh
