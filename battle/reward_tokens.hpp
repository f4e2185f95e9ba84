#pragma once
// The flying reward tokens: small UI objects that fly to a counter of the top bar and
// credit the player when they get there.
//
// Every frame a token moves toward its target object ("Target_Gold" for gold,
// "Target_Gem" for gems, "Target_Item" for red gems and materials, found by name on
// its first frame unless UIEF_W_Script handed it over) by Speed x frame time on x and y, in the
// UI's world units (the canvas is 2 units tall), z = 0. Within 0.01 of the target, or at once when
// no target was found, it credits and ends: gold GetGold(Gold_Get), gems GetGem(Gem_Get), red gems
// GetRedGem(Redgem_Get), a material GetMaterial(Index_Mat), all by name to the object holding the
// lobby controller (`Wallet`, given by UIEF_W_Script). A token with no wallet (a scene without the
// lobby) credits nothing.
//
// Tokens come from UIEF_W_Script through the pool; they restart whenever shown.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/name.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/sprite_widget.hpp"

namespace battle {

inline constexpr const char* kTargetGold = "Target_Gold";
inline constexpr const char* kTargetGem = "Target_Gem";
inline constexpr const char* kTargetItem = "Target_Item";

// What the four tokens share: the flight and the credit message.
class FlyingToken : public engine::Component {
 public:
  void on_shown() override;
  void on_frame() override;

  // The object answering GetGold, GetGem, GetRedGem and GetMaterial.
  engine::Ref<engine::Object> Wallet;
  float Speed = 1;
  engine::Ref<engine::Object> Target;
  // True once this flight has credited.
  bool credited() const { return m_done; }
  // The name of the counter this token flies to.
  virtual const char* target_name() const = 0;
  // Gives the token its counter before its first frame, saving the lookup by name
  // (nullptr: there is none, and the token credits on its first frame).
  void fly_to(engine::Object* target) {
    Target = target;
    m_looked = true;
  }

 protected:
  virtual engine::Name credit_message() const = 0;
  virtual int credit_amount() const = 0;
  void declare_flight(engine::Settings& s);

 private:
  void arrive();
  bool m_looked = false;   // Target is known (found, or handed over)
  bool m_started = false;  // the first frame has run
  bool m_done = false;
};

class Gold_Follow final : public FlyingToken {
  BRIM_COMPONENT(Gold_Follow)
 public:
  static void declare(engine::TypeBuilder<Gold_Follow>& t) {
    t.on("SET_GOLD_NUM", &Gold_Follow::SET_GOLD_NUM);
  }
  void settings(engine::Settings& s) override;
  void SET_GOLD_NUM(int n) { Gold_Get = n; }
  int Gold_Get = 1;

 public:
  const char* target_name() const override { return kTargetGold; }
  engine::Name credit_message() const override;
  int credit_amount() const override { return Gold_Get; }
};

class Gem_Follow final : public FlyingToken {
  BRIM_COMPONENT(Gem_Follow)
 public:
  static void declare(engine::TypeBuilder<Gem_Follow>& t) {
    t.on("SET_GEM_NUM", &Gem_Follow::SET_GEM_NUM);
  }
  void settings(engine::Settings& s) override;
  void SET_GEM_NUM(int n) { Gem_Get = n; }
  int Gem_Get = 1;

 public:
  const char* target_name() const override { return kTargetGem; }
  engine::Name credit_message() const override;
  int credit_amount() const override { return Gem_Get; }
};

class Redgem_Follow final : public FlyingToken {
  BRIM_COMPONENT(Redgem_Follow)
 public:
  static void declare(engine::TypeBuilder<Redgem_Follow>& t) {
    t.on("SET_REDGEM_NUM", &Redgem_Follow::SET_REDGEM_NUM);
  }
  void settings(engine::Settings& s) override;
  void SET_REDGEM_NUM(int n) { Redgem_Get = n; }
  int Redgem_Get = 1;

 public:
  const char* target_name() const override { return kTargetItem; }
  engine::Name credit_message() const override;
  int credit_amount() const override { return Redgem_Get; }
};

class Mat_Follow final : public FlyingToken {
  BRIM_COMPONENT(Mat_Follow)
 public:
  static void declare(engine::TypeBuilder<Mat_Follow>& t) {
    t.on("SET_MAT_INDEX", &Mat_Follow::SET_MAT_INDEX);
  }
  void settings(engine::Settings& s) override;
  // Also shows the sprite "m_" and the number.
  void SET_MAT_INDEX(int n);
  int Index_Mat = 1;
  engine::Ref<engine::SpriteWidget> Sprite_Mat;

 public:
  const char* target_name() const override { return kTargetItem; }
  engine::Name credit_message() const override;
  int credit_amount() const override { return Index_Mat; }
};

}  // namespace battle
