#pragma once
// A full-screen fade into the next scene, on the sprite widget of its own object.
// FadeIn raises the alpha to 1 over TransTime and loads NextScne at once; FadeOut
// lowers it to 0, then waits WaitTime and loads NextScne. Either end happens once;
// the remembered colour with the working alpha is applied every frame. R3 and R4
// do not fade. A TransTime of 0 or less ends the fade at once.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/color.hpp"

namespace shell {

class NextScene_Alpha final : public engine::Component {
  BRIM_COMPONENT(NextScene_Alpha)
 public:
  enum Type { FadeIn = 0, FadeOut = 1, R3 = 2, R4 = 3 };

  void settings(engine::Settings& s) override;
  void on_first_frame() override;
  void on_frame() override;

  int ThisType = FadeIn;
  float TransTime = 1;
  float WaitTime = 0;
  std::string NextScne;

  float alpha() const { return m_alpha; }

 private:
  engine::Routine Wait_Load();
  void apply();
  engine::Color m_color;
  float m_alpha = 1;
  bool m_done = false;
};

}  // namespace shell
