#include "battle/damage_numbers.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/object.hpp"

namespace battle {

namespace {

constexpr int kMaxDigits = 6;  // seven digits or more read as six nines

void declare_digits(engine::Settings& s,
                    std::vector<engine::Ref<engine::SpriteRenderer>>& renderers,
                    std::vector<std::string>& art) {
  s.ref("NumberRender", renderers);
  s.sprite("Sprite_", art);
}

// The digits of |n|, ones first, into `out`; the count.
int digits_of(int n, int (&out)[10]) {
  long long v = std::llabs(static_cast<long long>(n));
  int count = 0;
  do {
    out[count++] = static_cast<int>(v % 10);
    v /= 10;
  } while (v > 0 && count < 10);
  return count;
}

void show_digit(engine::SpriteRenderer& r, const std::vector<std::string>& art, int digit) {
  if (digit >= 0 && digit < static_cast<int>(art.size())) {
    const std::string& name = art[static_cast<std::size_t>(digit)];
    if (r.sprite() != name) r.set_sprite(name);
  }
  r.set_enabled(true);
}

}  // namespace

int digit_count(int n) {
  int digits[10];
  return digits_of(n, digits);
}

int show_sprite_digits(const std::vector<engine::Ref<engine::SpriteRenderer>>& renderers,
                       const std::vector<std::string>& art, int n, int max_digits) {
  for (const auto& r : renderers) {
    if (r) r->set_enabled(false);
  }
  int digits[10];
  int count = digits_of(n, digits);
  if (count > max_digits) {
    count = max_digits;
    for (int k = 0; k < count; ++k) digits[k] = 9;
  }
  const int shown = std::min(count, static_cast<int>(renderers.size()));
  for (int k = 0; k < shown; ++k) {
    if (auto* r = renderers[static_cast<std::size_t>(k)].get()) show_digit(*r, art, digits[k]);
  }
  return count;
}

void Img_Text::settings(engine::Settings& s) {
  declare_digits(s, NumberRender, Sprite_);
}

void Img_Text::SetTextData(int n) {
  show_sprite_digits(NumberRender, Sprite_, n, kMaxDigits);
}

void Img_Text_Cri::settings(engine::Settings& s) {
  declare_digits(s, NumberRender, Sprite_);
  s.ref("CRI_TEXT_POS", CRI_TEXT_POS);
}

void Img_Text_Cri::SetTextData(int n) {
  const int digits = std::min(digit_count(n), kMaxDigits);
  if (CRI_TEXT_POS) {
    CRI_TEXT_POS->transform().position = {-0.037f * static_cast<float>(digits - 1) + 0.225f, 0.108f,
                                          0};
  }
  show_sprite_digits(NumberRender, Sprite_, n, kMaxDigits);
}

void Img_Text_Timer::settings(engine::Settings& s) {
  declare_digits(s, NumberRender, Sprite_);
  s.ref("AniThis", AniThis);
}

void Img_Text_Timer::SetTextData(int n) {
  // The timer shows the ones and tens only; longer times keep their count of
  // renderers up to as many as there are.
  for (const auto& r : NumberRender) {
    if (r) r->set_enabled(false);
  }
  int digits[10];
  const int count = std::min(digits_of(n, digits), static_cast<int>(NumberRender.size()));
  for (int k = 0; k < count; ++k) {
    auto* r = NumberRender[static_cast<std::size_t>(k)].get();
    if (!r) continue;
    if (k < 2)
      show_digit(*r, Sprite_, digits[k]);
    else
      r->set_enabled(true);
  }
  if (!NumberRender.empty() && NumberRender[0]) {
    NumberRender[0]->set_color(n <= 5 ? engine::Color{1, 0, 0, 1} : engine::Color::white());
  }
  if (AniThis) AniThis->play();
}

void DamageText_Script::settings(engine::Settings& s) {
  s.ref("Label_DamageTextLabel", Label_DamageTextLabel);
}

void DamageText_Script::SetDamageText(int n) {
  if (!Label_DamageTextLabel) return;
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", n);
  Label_DamageTextLabel->set_text(std::string(text, static_cast<std::size_t>(length)));
}

}  // namespace battle
