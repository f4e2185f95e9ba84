/*
 * Draws numbers as digit sprites or text and flies them for a short life. Numbers are split into
 * digits with the ones first, then reversed for rows that read left to right. A flying number sets
 * its rise and fade once when shown, then either joins the scene's NumberFlights list or waits in
 * its own routine. Number and list point at each other, the number also keeping its slot, so
 * joining, leaving and clearing must update both sides.
 */
#include "battle/damage_numbers.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "battle/item_manager.hpp"
#include "battle/spawn_pool.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace battle {

namespace {

constexpr int kMaxDigits = 6;  // seven digits or more read as six nines

// The digits of |n|, ones first, into `out`; the count.
int digits_of(int n, int (&out)[10]) {
  // Widened before the sign is dropped, because the magnitude of the lowest int does not fit in an
  // int.
  long long v = std::llabs(static_cast<long long>(n));
  int count = 0;
  // The body runs once before the test, so 0 gives one digit. 507 gives 7, 0, 5 and a count of 3.
  do {
    out[count++] = static_cast<int>(v % 10);
    v /= 10;
  } while (v > 0 && count < 10);
  return count;
}

// A digit without art keeps the renderer's current sprite, but the renderer is still switched on.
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

int show_row_digits(engine::SpriteRow& row, int n, int max_digits) {
  int digits[10];
  int count = digits_of(n, digits);
  // With a limit of 6, 1234567 becomes 999999 rather than losing digits and reading as a smaller
  // number.
  if (count > max_digits) {
    count = max_digits;
    for (int k = 0; k < count; ++k) digits[k] = 9;
  }
  // Glyph d of the row is digit d; the row reads left to right.
  int glyphs[10];
  // Reverses the order: for 507, digits 7, 0, 5 become glyphs 5, 0, 7.
  for (int k = 0; k < count; ++k) glyphs[count - 1 - k] = digits[k];
  row.set_glyphs(std::span<const int>(glyphs, static_cast<std::size_t>(count)));
  return count;
}

namespace {

void give_digit_art(engine::SpriteRow* row, const std::vector<std::string>& art) {
  if (row && !art.empty()) row->set_sprites(art);
}

}  // namespace

void Img_Text::settings(engine::Settings& s) {
  s.ref("NumberRender", NumberRender);
  s.sprite("Sprite_", Sprite_);
}

void Img_Text::on_create() {
  give_digit_art(NumberRender.get(), Sprite_);
}

void Img_Text::SetTextData(int n) {
  if (NumberRender) show_row_digits(*NumberRender, n, kMaxDigits);
}

void Img_Text_Cri::settings(engine::Settings& s) {
  s.ref("NumberRender", NumberRender);
  s.sprite("Sprite_", Sprite_);
  s.ref("CRI_TEXT_POS", CRI_TEXT_POS);
}

void Img_Text_Cri::on_create() {
  give_digit_art(NumberRender.get(), Sprite_);
}

void Img_Text_Cri::SetTextData(int n) {
  // Capped like the row itself, so the mark sits by the six nines actually drawn. One digit puts
  // it at x 0.225, three at 0.151 and six at 0.04.
  const int digits = std::min(digit_count(n), kMaxDigits);
  if (CRI_TEXT_POS) {
    CRI_TEXT_POS->set_badge_offset({-0.037f * static_cast<float>(digits - 1) + 0.225f, 0.108f});
  }
  if (NumberRender) show_row_digits(*NumberRender, n, kMaxDigits);
}

void Img_Text_Timer::settings(engine::Settings& s) {
  s.ref("NumberRender", NumberRender);
  s.sprite("Sprite_", Sprite_);
  s.ref("AniThis", AniThis);
}

void Img_Text_Timer::SetTextData(int n) {
  // The timer shows the ones and tens only; longer times keep their count of
  // renderers up to as many as there are.
  for (const auto& r : NumberRender) {
    // All go off first, so a countdown from 10 to 9 does not leave the old tens digit showing.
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
  // The longest int, -2147483648, takes 11 characters and a terminator, so the text is never cut
  // and the returned length is what was written.
  const int length = std::snprintf(text, sizeof text, "%d", n);
  Label_DamageTextLabel->set_text(std::string(text, static_cast<std::size_t>(length)));
}

// ---- flight ------------------------------------------------------------------

Rise_Fade::~Rise_Fade() { leave(); }

void Rise_Fade::settings(engine::Settings& s) {
  s.field("Life", Life);
  s.field("Rise", Rise);
  s.field("Fade", Fade);
}

// Gathered once per object; sprites added below it later do not rise or fade.
void Rise_Fade::on_create() {
  for (engine::SpriteRow* r : object().get_in_subtree<engine::SpriteRow>()) m_rows.emplace_back(r);
  for (engine::SpriteRenderer* r : object().get_in_subtree<engine::SpriteRenderer>()) {
    m_renderers.emplace_back(r);
  }
}

void Rise_Fade::on_shown() {
  // Rise and fade on the world's clock: its life ends Life seconds from now.
  const double now = world().time().time();
  const double end = now + Life;
  // A Fade longer than Life is cut to Life, so fading never starts before the number shows. With
  // the defaults and now at 10, the end is 10.6 and the fade starts at 10.3.
  const double fade_from = end - std::min(Fade, Life);
  auto look = [&](auto& drawn) {
    if (Fade > 0)
      drawn.set_fade_out(fade_from, end);
    else
      drawn.clear_fade_out();
    drawn.set_rise(now, end, Rise);
  };
  for (const auto& r : m_rows) {
    if (r) look(*r);
  }
  for (const auto& r : m_renderers) {
    if (r) look(*r);
  }
  // The scene's ItemManager ends it, if there is one at work in this world.
  ItemManager* items = ItemManager::instance.get();
  // The list is used only when its manager is active in this same world, since otherwise the
  // number would depend on another world's clock or on a pass that may not run.
  if (items && &items->world() == &world() && items->active()) {
    items->flights().add(*this, end);
  } else {
    start_routine(fly_alone(end));
  }
}

void Rise_Fade::on_hidden() { leave(); }
void Rise_Fade::on_destroyed() { leave(); }

// Hiding, destruction and the destructor all come here. Removal empties the pointer, so the later
// calls do nothing.
void Rise_Fade::leave() {
  if (m_flights) m_flights->remove(*this);
}

// Waits before testing, so even a Life of 0 lasts until the next frame.
engine::Routine Rise_Fade::fly_alone(double end) {
  do {
    co_await engine::next_frame();
  } while (world().time().time() < end);
  recycle(object());
}

// A number already in this list only gets a new end time, which keeps it to one entry. One in
// another list leaves that first, because it can remember a single list and slot.
void NumberFlights::add(Rise_Fade& number, double end) {
  if (number.m_flights == this) {
    m_flights[number.m_slot].end = end;
    return;
  }
  if (number.m_flights) number.m_flights->remove(number);
  number.m_flights = this;
  number.m_slot = m_flights.size();
  m_flights.push_back({end, &number});
}

// Fills the gap with the last entry instead of shifting the rest: removing slot 1 of five moves
// slot 4 there and corrects that number's stored slot. The list is therefore not in order of end
// time.
void NumberFlights::remove(Rise_Fade& number) {
  if (number.m_flights != this) return;
  const std::size_t slot = number.m_slot;
  if (slot + 1 != m_flights.size()) {
    m_flights[slot] = m_flights.back();
    m_flights[slot].number->m_slot = slot;
  }
  m_flights.pop_back();
  number.m_flights = nullptr;
}

void NumberFlights::advance(double now) {
  // From the back: a number that ends leaves its place to the last one, which has
  // had its turn already.
  for (std::size_t i = m_flights.size(); i-- > 0;) {
    // Recycling can shrink the list through leave(), perhaps by more than one entry, so the index
    // is checked again before use.
    if (i < m_flights.size() && now >= m_flights[i].end) recycle(m_flights[i].number->object());
  }
}

// Numbers may outlive the list; emptying their pointers keeps their own leave() from reaching into
// it afterwards.
void NumberFlights::clear() {
  for (const Flight& f : m_flights) f.number->m_flights = nullptr;
  m_flights.clear();
}

}  // namespace battle
