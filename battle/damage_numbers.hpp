#pragma once
// Numbers drawn with digit sprites, and the text-mesh damage number.
//
// Img_Text ("SetTextData" n): its row (NumberRender, an engine SpriteRow drawing
// every digit of the number from one object) shows as many digits as n has, the
// art of digit k of n (k = 0 the ones) in the k-th place from the right. A number of
// seven digits or more shows six nines; a negative number shows as its magnitude.
// Img_Text_Cri does the same after moving its critical mark (CRI_TEXT_POS, the
// badge of a row) to (-0.037 x (digits - 1) + 0.225, 0.108), so the mark follows the
// number's width. Both give their row the digit art `Sprite_` (0 to 9) when
// created, so glyph d of the row is digit d.
// Img_Text_Timer, a screen's countdown rather than a damage number, keeps a sprite
// renderer per digit: it shows as many renderers as n has digits (at most as many
// as it has), sets the ones and tens digits, tints the ones red when n is 5 or less
// and plays its animation. DamageText_Script.SetDamageText(n) writes n into its
// text mesh.
//
// Rise_Fade is a number's short flight: from the moment it shows it is drawn rising
// `Rise` world units over `Life` seconds, fast at first and slowing down, and fading
// out over its last `Fade` seconds; once `Life` seconds of scaled time have passed,
// its object ends through recycle() (back to its pool). Rise and fade are the eased
// rise and fade-out of the rows and sprites below it (engine/render/timed_looks.hpp),
// set when the number shows and worked out only when they are drawn: the object
// itself stays where it was spawned, and a frame that draws nothing costs a flying
// number nothing. The scene's ItemManager ends every number whose life is over in
// one pass of its frame (NumberFlights, a flat list of end times), so a thousand
// numbers cost one frame call; a number with no ItemManager in its world ends itself
// by a routine.

#include <string>
#include <vector>

#include "engine/anim/animation_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/sprite_row.hpp"
#include "engine/render/text_mesh.hpp"

namespace battle {

// How many digits |n| has: 1 for 0.
int digit_count(int n);

class Img_Text final : public engine::Component {
  BRIM_COMPONENT(Img_Text)
 public:
  static void declare(engine::TypeBuilder<Img_Text>& t) {
    t.on("SetTextData", &Img_Text::SetTextData);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void SetTextData(int n);

  engine::Ref<engine::SpriteRow> NumberRender;
  std::vector<std::string> Sprite_;
};

class Img_Text_Cri final : public engine::Component {
  BRIM_COMPONENT(Img_Text_Cri)
 public:
  static void declare(engine::TypeBuilder<Img_Text_Cri>& t) {
    t.on("SetTextData", &Img_Text_Cri::SetTextData);
  }
  void settings(engine::Settings& s) override;
  void on_create() override;
  void SetTextData(int n);

  engine::Ref<engine::SpriteRow> NumberRender;
  std::vector<std::string> Sprite_;
  engine::Ref<engine::SpriteRow> CRI_TEXT_POS;
};

class Img_Text_Timer final : public engine::Component {
  BRIM_COMPONENT(Img_Text_Timer)
 public:
  static void declare(engine::TypeBuilder<Img_Text_Timer>& t) {
    t.on("SetTextData", &Img_Text_Timer::SetTextData);
  }
  void settings(engine::Settings& s) override;
  void SetTextData(int n);

  std::vector<engine::Ref<engine::SpriteRenderer>> NumberRender;
  std::vector<std::string> Sprite_;
  engine::Ref<engine::AnimationPlayer> AniThis;
};

class DamageText_Script final : public engine::Component {
  BRIM_COMPONENT(DamageText_Script)
 public:
  static void declare(engine::TypeBuilder<DamageText_Script>& t) {
    t.on("SetDamageText", &DamageText_Script::SetDamageText);
    t.on("SetTextData", &DamageText_Script::SetDamageText);
  }
  void settings(engine::Settings& s) override;
  void SetDamageText(int n);

  engine::Ref<engine::TextMesh> Label_DamageTextLabel;
};

class NumberFlights;
class Rise_Fade;

// One number in flight: when its life ends, on the world's scaled clock.
struct Flight {
  double end = 0;
  Rise_Fade* number = nullptr;
};

class Rise_Fade final : public engine::Component {
  BRIM_COMPONENT(Rise_Fade)
 public:
  ~Rise_Fade() override;
  void settings(engine::Settings& s) override;
  void on_create() override;
  void on_shown() override;
  void on_hidden() override;
  void on_destroyed() override;

  float Life = 0.6f;
  float Rise = 0.3f;
  float Fade = 0.3f;

 private:
  friend class NumberFlights;
  engine::Routine fly_alone(double end);
  void leave();

  std::vector<engine::Ref<engine::SpriteRow>> m_rows;
  std::vector<engine::Ref<engine::SpriteRenderer>> m_renderers;
  NumberFlights* m_flights = nullptr;
  std::size_t m_slot = 0;
};

// The numbers in flight of one scene, moved together once a frame (ItemManager's).
class NumberFlights final {
 public:
  NumberFlights() = default;
  NumberFlights(const NumberFlights&) = delete;
  NumberFlights& operator=(const NumberFlights&) = delete;
  ~NumberFlights() { clear(); }

  // `end`: the world time its life is over.
  void add(Rise_Fade& number, double end);
  void remove(Rise_Fade& number);
  // Those whose life is over at world time `now` end (recycle).
  void advance(double now);
  // Lets every member go.
  void clear();
  std::size_t size() const { return m_flights.size(); }

 private:
  std::vector<Flight> m_flights;
};

// Shared by the sprite-digit damage numbers: the row shows the digits of n, most
// significant first, at most `max_digits` of them (as many nines when n has more);
// returns the digits shown.
int show_row_digits(engine::SpriteRow& row, int n, int max_digits);

}  // namespace battle
