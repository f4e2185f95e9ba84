#pragma once
// Looks laid over sprites: the hit blink of the defended line and the dissolves.
//
// DamageEffectScript: on its first frame it gathers every sprite renderer below its
// object. Blink(wait, blink), when there are renderers and a hit look: a running blink
// stops, then after `wait` seconds every renderer shows the hit look (a flash in the
// `damageMaterial` tint, over the renderer's own image, so each texture keeps its own
// silhouette), and after `blink` more seconds its own look again. A second blink
// restarts the first; the renderers always end on their own looks.
//
// Dissolves cut a renderer away by noise. While dissolving, sliceAmount falls by
// dissolveSpeed x frame time and the shader power is sliceAmount x 0.7833269 + 0.65;
// the drawn cut is 1 - power clamped to 0..1 (full at power 0, none at power 1 and above).
//   DissolveOnClick      with StartDis, 1.5 s after its first frame it dissolves
//                        `renob` (noise offset 1 to 10) until the power falls below
//                        0.001; pointer enter and exit set `mouseOver`.
//   DissolveOnContact    a trigger contact (with checkForTag, only by an object tagged
//                        objectTag, whose tag is then cleared, while its own renderer
//                        and collider switch off) dissolves the other object's renderer;
//                        below -0.1 that object's collider goes off and this object is
//                        destroyed.
//   DissolveOnSceneLoad  dissolves its own renderer from its first frame until the
//                        power falls below -0.5.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace battle {

class DamageEffectScript final : public engine::Component {
  BRIM_COMPONENT(DamageEffectScript)
 public:
  static void declare(engine::TypeBuilder<DamageEffectScript>& t) {
    t.on("Blink", &DamageEffectScript::Blink_Message);
  }
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_hidden() override;

  void Blink(float wait, float blink);
  // By name: a list of two floats, wait and blink.
  void Blink_Message(std::vector<float> wait_blink);
  bool blinking() const { return m_showing_hit; }

  // The hit look: a flash tint [r, g, b, a]; empty means none.
  std::vector<float> damageMaterial;
  std::vector<engine::Ref<engine::SpriteRenderer>> rendereres;

 private:
  engine::Routine blink_routine(float wait, float blink);
  void show_hit(bool on);
  engine::RoutineHandle m_blink;
  bool m_showing_hit = false;
};

// The settings and state every dissolve shares.
struct DissolveState {
  std::string dissolveShader;
  std::string dissolvePattern;
  std::vector<float> dissolveEmissionColor{1, 0.5f, 0, 1};
  float dissolveSpeed = 0.1f;
  float sliceAmount = 1;
  bool dissolve = false;

  void declare(engine::Settings& s);
  // The shader power for the current slice.
  float power() const { return sliceAmount * 0.7833269f + 0.65f; }
  // Starts dissolving `renderer` with the edge colour and thickness -0.05.
  void begin(engine::SpriteRenderer& renderer, float noise_offset) const;
  // One frame of dissolving: slice and power, applied to `renderer`.
  void advance(engine::SpriteRenderer* renderer, float dt);
};

class DissolveOnClick final : public engine::Component {
  BRIM_COMPONENT(DissolveOnClick)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;
  void on_pointer_enter() override { mouseOver = true; }
  void on_pointer_exit() override { mouseOver = false; }

  DissolveState d;
  engine::Ref<engine::SpriteRenderer> renob;
  bool StartDis = false;
  bool mouseOver = false;

 private:
  engine::Routine start_later();
};

class DissolveOnContact final : public engine::Component {
  BRIM_COMPONENT(DissolveOnContact)
 public:
  void settings(engine::Settings& s) override;
  void on_frame() override;
  void on_trigger_enter(engine::Collider& other) override;

  DissolveState d;
  bool checkForTag = false;
  std::string objectTag;
  bool collided = false;
  engine::Ref<engine::Object> collidedObject;
};

class DissolveOnSceneLoad final : public engine::Component {
  BRIM_COMPONENT(DissolveOnSceneLoad)
 public:
  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  DissolveState d;
};

}  // namespace battle
