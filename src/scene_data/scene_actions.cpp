/*
 * Turns an action name from a scene file into a function a button can call. Make looks the name up
 * in kActions and gives the maker found there an OwnerRef; the maker returns a closure that does
 * its looking up only when it is called. Some closures search the owner's scene for a component,
 * others ignore the owner and go through LevelController, GameController or a static switch. Where
 * a target is looked up and not found, the closure does nothing, so binding can succeed before the
 * target exists.
 */
#include "scene_data/scene_actions.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "environment/environment_controller.h"
#include "environment/level_end_screens.h"
#include "flow/game_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_controller.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "ui/bonus_level_entry.h"
#include "ui/daily_lot.h"
#include "ui/game_ui_controller.h"
#include "ui/level_select_panel.h"
#include "ui/number_of_tries.h"
#include "ui/panel_target.h"
#include "ui/store_manager.h"
#include "ui/unlock_bonus_levels.h"

namespace unpark {
namespace {

using Action = SceneActions::Action;

// The owner, while it lives.
struct OwnerRef {
  // Must not be followed without asking lifetime first, which is why the actions go through Get.
  const GameObject* object;
  // A weak reference, so a binding held by a button does not keep the button's own object alive.
  std::weak_ptr<void> lifetime;

  // Asked on every run and not once at binding, as the owner may be destroyed between two clicks.
  // The pointer is for use within the call and must not be stored.
  const GameObject* Get() const { return lifetime.expired() ? nullptr : object; }
};

// Searches the scene the owner is in at the time of the click, so Play and Restart reach that
// scene's handler. Null when the owner is gone or the scene has no handler.
UITouchHandler* TouchHandler(const OwnerRef& owner) {
  const GameObject* object = owner.Get();
  return object ? object->scene().FindObjectOfType<UITouchHandler>(true) : nullptr;
}

Action Play(OwnerRef owner) {
  return [owner] {
    if (UITouchHandler* handler = TouchHandler(owner)) handler->OnPlayClick();
  };
}

Action Restart(OwnerRef owner) {
  return [owner] {
    if (UITouchHandler* handler = TouchHandler(owner)) handler->OnClick_Restart();
  };
}

Action Next(OwnerRef) {
  // Captures nothing: whether it runs depends on GameController::instance, not on the object the
  // binding was made for.
  return [] {
    if (GameController::instance) GameController::instance->NextLevel(true);
  };
}

GameUIController* Hud(const OwnerRef& owner) {
  const GameObject* object = owner.Get();
  return object ? object->scene().FindObjectOfType<GameUIController>(true) : nullptr;
}

// One of the HUD's button handlers.
template <void (GameUIController::*Handler)()>
Action HudAction(OwnerRef owner) {
  // The handler is a template argument, so each instance of HudAction is a plain function with the
  // Maker signature and can sit in kActions beside the handwritten ones.
  return [owner] {
    if (GameUIController* hud = Hud(owner)) (hud->*Handler)();
  };
}

Action AcceptEnvironment(OwnerRef) {
  return [] {
    if (EnvironmentController* field = LevelController::Environment()) {
      field->OnClick_AcceptEnvButton();
    }
  };
}

Action ShowStartPanel(OwnerRef) {
  return [] {
    if (EnvironmentController* field = LevelController::Environment()) field->ShowStartPanel();
  };
}

Action OpenInput(OwnerRef) {
  return [] { UITouchHandler::SetEnabled(true); };
}

// Hides the direct parent only: a button nested one level deeper would hide the object between it
// and the panel. An owner without a parent changes nothing.
Action ClosePanel(OwnerRef owner) {
  return [owner] {
    const GameObject* object = owner.Get();
    if (!object) return;
    if (Transform* panel = object->transform().parent()) panel->gameObject().SetActive(false);
  };
}

// A bonus-menu entry starts the level its own object names.
Action LoadBonusLevel(OwnerRef owner) {
  // Needs two things: the entry on the owner itself and the menu anywhere in its scene. levelIndex
  // is read at the click, so a value set after binding still counts.
  return [owner] {
    const GameObject* object = owner.Get();
    const auto* entry = object ? object->GetComponent<BonusLevelEntry>() : nullptr;
    auto* menu = object ? object->scene().FindObjectOfType<UnlockBonusLevels>(true) : nullptr;
    if (entry && menu) menu->OnClick_LoadLevel(entry->levelIndex);
  };
}

// The general form for a component found by type in the owner's scene. A handler with parameters
// does not fit and needs a wrapper, as BuyTrail is for the store.
template <class T, void (T::*Handler)()>
Action On(OwnerRef owner) {
  return [owner] {
    const GameObject* object = owner.Get();
    if (T* target = object ? object->scene().FindObjectOfType<T>(true) : nullptr) {
      (target->*Handler)();
    }
  };
}

// ---- Boosters ----

template <void (LevelController::*press)()>
Action OnLevelController(OwnerRef) {
  // Goes through the static instance and not a scene search, so the owner plays no part. The
  // instance is read at each click, so a replaced controller is picked up.
  return [] {
    if (LevelController::instance) (LevelController::instance->*press)();
  };
}

// The panel comes from the owner's own PanelTarget, so one action name serves many buttons. A
// target whose panel is not set is passed over.
Action OpenPanel(OwnerRef owner) {
  return [owner] {
    const GameObject* object = owner.Get();
    const auto* target = object ? object->GetComponent<PanelTarget>() : nullptr;
    if (target && target->panel) target->panel->SetActive(true);
  };
}

// ---- The coin store ----

template <auto run>
Action OnStore(OwnerRef owner) {
  // std::invoke calls a member function and a free function taking Store_Manager& alike, so one
  // template covers both the store's own handlers and the wrappers below.
  return [owner] {
    const GameObject* object = owner.Get();
    Store_Manager* store = object ? object->scene().FindObjectOfType<Store_Manager>(true) : nullptr;
    if (store) std::invoke(run, *store);
  };
}

// Fixes the trail number at compile time, since an action takes no arguments: "buyTrail3" runs
// BuyTrail<3>, which calls OnClick_BuyCoin_Store_Particle(3).
template <int kTrail>
void BuyTrail(Store_Manager& store) {
  store.OnClick_BuyCoin_Store_Particle(kTrail);
}

void BuyRemover(Store_Manager& store) {
  store.OnClick_BuyCoin_Store_HurdleRemove(0);
}

using Maker = Action (*)(OwnerRef);
// The one list behind both Names and Make, so a row added here is at once listed and bindable.
// Names must be unique: Make stops at the first match, and a second row of the same name would
// never be reached.
constexpr auto kActions = std::to_array<std::pair<std::string_view, Maker>>({
    {"play", &Play},
    {"restart", &Restart},
    {"next", &Next},
    {"replay", &HudAction<&GameUIController::ReplayButton>},
    {"skip", &HudAction<&GameUIController::Skip_Level>},
    {"devFirstLevel", &HudAction<&GameUIController::FirstLevelButton>},
    {"devPreviousLevel", &HudAction<&GameUIController::PreviousLevel>},
    {"devNextLevel", &HudAction<&GameUIController::NextLevelButton>},
    {"devHidePanel", &HudAction<&GameUIController::HideButton>},
    {"loadBonusLevel", &LoadBonusLevel},
    {"openPanel", &OpenPanel},
    {"openBonusMenu", &On<LevelEndScreens, &LevelEndScreens::OnUnlockBonusLevel_Panel>},
    {"openBonusButtonPanel", &On<LevelEndScreens, &LevelEndScreens::OpenBonusButton_Panel>},
    {"closeBonusMenu", &On<LevelEndScreens, &LevelEndScreens::OnClick_CrossButton>},
    {"coinsBonus", &On<LevelEndScreens, &LevelEndScreens::Add_More_Coins>},
    {"moreMoves", &On<NumberOfTries, &NumberOfTries::OnClick_GetMore_Moves>},
    {"hideBonusLevelPanel", &On<UnlockBonusLevels, &UnlockBonusLevels::OnClick_BonusButton>},
    {"offBonusPanel", &On<UnlockBonusLevels, &UnlockBonusLevels::Off_Panel>},
    {"acceptEnvironment", &AcceptEnvironment},
    {"showStartPanel", &ShowStartPanel},
    {"openLevelSelect", &On<LevelSelectPanel, &LevelSelectPanel::Open>},
    {"closeLevelSelect", &On<LevelSelectPanel, &LevelSelectPanel::Close>},
    {"playDaily", &On<DailyLot, &DailyLot::Play>},
    {"openInput", &OpenInput},
    {"closePanel", &ClosePanel},
    {"removeHurdle", &OnLevelController<&LevelController::Remove_Hurdle>},
    {"hammer", &OnLevelController<&LevelController::OnClick_Hammer_Button>},
    // The booster panels' advert buttons: the reward comes once the advert has been watched.
    {"rewardedHurdle", &OnLevelController<&LevelController::OnClick_Add_Rewardedhurdle_Count>},
    {"rewardedHammer", &OnLevelController<&LevelController::OnClick_Add_RewardedHammer_Count>},
    {"openStore", &OnStore<&Store_Manager::OnClick_Store_Button>},
    {"storeTrails", &OnStore<&Store_Manager::OnClick_Particle_Button>},
    {"storeGadgets", &OnStore<&Store_Manager::OnClick_Gadget_Button>},
    {"closeStore", &OnStore<&Store_Manager::OnClick_Cross_Button>},
    {"buyRemover", &OnStore<&BuyRemover>},
    {"buyHammer", &OnStore<&Store_Manager::OnClick_BuyCoin_Store_Hammer>},
    {"buyTrail0", &OnStore<&BuyTrail<0>>},
    {"buyTrail1", &OnStore<&BuyTrail<1>>},
    {"buyTrail2", &OnStore<&BuyTrail<2>>},
    {"buyTrail3", &OnStore<&BuyTrail<3>>},
    {"buyTrail4", &OnStore<&BuyTrail<4>>},
    {"buyTrail5", &OnStore<&BuyTrail<5>>},
});

}  // namespace

// The views point at the string literals in kActions, so they stay valid after the vector is gone.
std::vector<std::string_view> SceneActions::Names() {
  std::vector<std::string_view> names;
  for (const auto& [name, maker] : kActions) names.push_back(name);
  return names;
}

// The match is exact, case included: "openStore" finds its maker, "openstore" gives none. A result
// says only that the name is known, not that the scene has the component the action looks for.
std::optional<Action> SceneActions::Make(std::string_view name, const GameObject& owner) {
  for (const auto& [known, maker] : kActions) {
    // The owner's lifetime is taken here, so the owner must be alive when Make is called, though
    // not afterwards.
    if (known == name) return maker(OwnerRef{&owner, owner.lifetime()});
  }
  return std::nullopt;
}

}  // namespace unpark
