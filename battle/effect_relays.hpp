#pragma once
// Small scene helpers of the fight: animation-event relays, the door, timed removal,
// billboards and rotators.
//
//   EB_GroundWave.Send_Ground_Wave   "Ground_Wave" to SENDOB_ENEMY (no receiver required)
//   EB_Car_Dust.FX_OUT               spawns EF_OUT at its own place
//   Door_Ob                          an object tagged "ENEMY" entering its trigger opens
//                                    it (animator bool "Open") and restarts its timer;
//                                    Time_Close seconds later an open door closes
//   Des_Second                       ends its object DesTime seconds after it shows
//   Des_Set_Time ("SetTime" s)       ends its object s seconds after the message
//   Billboard                        takes the main camera's rotation (on its first
//                                    frame only with ONCE_BILL, else every frame)
//   RotateObject                     turns about the up axis by 7 degrees a second
//                                    while `rotate`
//   RotateTornado                    turns about `pivot` around the up axis by
//                                    `speed` degrees a second
// Des_Second and Des_Set_Time end their object through recycle(), so a pooled
// number or spark goes back to its pool and everything else is destroyed.

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace battle {

class EB_GroundWave final : public engine::Component {
  BRIM_COMPONENT(EB_GroundWave)
 public:
  static void declare(engine::TypeBuilder<EB_GroundWave>& t) {
    t.on("Send_Ground_Wave", &EB_GroundWave::Send_Ground_Wave);
  }
  void settings(engine::Settings& s) override { s.ref("SENDOB_ENEMY", SENDOB_ENEMY); }
  void Send_Ground_Wave();
  engine::Ref<engine::Object> SENDOB_ENEMY;
};

class EB_Car_Dust final : public engine::Component {
  BRIM_COMPONENT(EB_Car_Dust)
 public:
  static void declare(engine::TypeBuilder<EB_Car_Dust>& t) { t.on("FX_OUT", &EB_Car_Dust::FX_OUT); }
  void settings(engine::Settings& s) override { s.template_name("EF_OUT", EF_OUT); }
  void FX_OUT();
  std::string EF_OUT;
};

class Door_Ob final : public engine::Component {
  BRIM_COMPONENT(Door_Ob)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;
  void on_trigger_enter(engine::Collider& other) override;

  engine::Ref<engine::Animator> Ani_Door;
  float Time_Close = 2;
  float Time_Close_Stream = 0;
  bool Bool_Open = false;
};

class Des_Second final : public engine::Component {
  BRIM_COMPONENT(Des_Second)
 public:
  void settings(engine::Settings& s) override { s.field("DesTime", DesTime); }
  void on_shown() override { m_age = 0; }
  void on_frame() override;
  float DesTime = 1.5f;

 private:
  double m_age = 0;
};

class Des_Set_Time final : public engine::Component {
  BRIM_COMPONENT(Des_Set_Time)
 public:
  static void declare(engine::TypeBuilder<Des_Set_Time>& t) {
    t.on("SetTime", &Des_Set_Time::SetTime);
  }
  void on_shown() override { m_left = -1; }
  void on_frame() override;
  void SetTime(float seconds);

 private:
  double m_left = -1;  // < 0: no time set
};

class Billboard final : public engine::Component {
  BRIM_COMPONENT(Billboard)
 public:
  void settings(engine::Settings& s) override { s.field("ONCE_BILL", ONCE_BILL); }
  void on_first_frame() override { face(); }
  void on_frame() override;
  bool ONCE_BILL = false;

 private:
  void face();
};

class RotateObject final : public engine::Component {
  BRIM_COMPONENT(RotateObject)
 public:
  void settings(engine::Settings& s) override { s.field("rotate", rotate); }
  void on_frame() override;
  bool rotate = true;
};

class RotateTornado final : public engine::Component {
  BRIM_COMPONENT(RotateTornado)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;
  float speed = 30;
  std::vector<float> pivot{0, 50, 0};
};

}  // namespace battle
