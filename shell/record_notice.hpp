#pragma once
// Record_Notice: the first screen tells the player what became of the stored
// progress when it could not be used as it was (save::DataManager::record_problem:
// kept aside, read in part, the store file moved aside, or left untouched), in the
// player's language, on the label of its own object. With no problem the label
// stays empty. While a notice shows, the logo driver holds the screen for Hold
// seconds (unscaled), or until the player taps, so that it can be read.

#include <string>

#include "engine/core/ref.hpp"
#include "tables/localization.hpp"

namespace shell {

class Record_Notice final : public tables::LocalizedLabel {
  BRIM_COMPONENT(Record_Notice)
 public:
  static engine::Ref<Record_Notice> instance;

  void settings(engine::Settings& s) override { s.field("Hold", Hold); }
  void on_create() override { instance = this; }
  void on_first_frame() override;
  void on_frame() override;

  // Whether a notice on the current first screen still holds it.
  static bool holding();

  float Hold = 6;

 protected:
  std::string text(int language) const override;

 private:
  float m_left = 0;
};

}  // namespace shell
