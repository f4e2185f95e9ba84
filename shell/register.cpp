/*
 * Fills the component factory in one call. The tables, save, rules, battle, modes and Tavix groups
 * add their types through their own register functions, while the lobby and shell types are added
 * here one by one. The function only changes the factory it is given and keeps no state of its
 * own. A new lobby or shell component needs its header included above and an add line below.
 */
#include "shell/register.hpp"

#include "battle/register.hpp"
#include "lobby/btn_turret.hpp"
#include "lobby/button_message.hpp"
#include "lobby/comic_tutorial.hpp"
#include "lobby/draw_screens.hpp"
#include "lobby/game_script_lobby.hpp"
#include "lobby/mode_stage_card.hpp"
#include "lobby/ticket_indicators.hpp"
#include "lobby/lobby_turret_bag.hpp"
#include "lobby/star_grade.hpp"
#include "lobby/lobby_widgets.hpp"
#include "modes/register.hpp"
#include "rules/register.hpp"
#include "save/register.hpp"
#include "sdk/register.hpp"
#include "shell/boot_services.hpp"
#include "shell/gdriver.hpp"
#include "shell/loading.hpp"
#include "shell/music.hpp"
#include "shell/next_scene_alpha.hpp"
#include "shell/record_notice.hpp"
#include "tables/register.hpp"

namespace shell {

void register_game_components(engine::ComponentFactory& factory) {
  tables::register_tables_components(factory);
  save::register_save_components(factory);
  rules::register_rules_components(factory);
  battle::register_battle_components(factory);
  modes::register_modes_components(factory);

  Tavix::register_sdk_components(factory);

  // These types are listed one by one because no lobby register function is called here; each add
  // is a template call and names the type in full.
  factory.add<lobby::BtnMsg>();
  factory.add<lobby::UIButtonMessageInt>();
  factory.add<lobby::UI_Comic_Tuto>();
  factory.add<lobby::GameScript_Lobby>();
  factory.add<lobby::Car_Setting>();
  factory.add<lobby::Btn_Defense>();
  factory.add<lobby::Btn_BossRaid>();
  factory.add<lobby::Mode_Card_List>();
  factory.add<lobby::Mode_Card_Jump>();
  factory.add<lobby::Btn_Check_Ticket_Btn>();
  factory.add<lobby::Btn_Check_Box>();
  factory.add<lobby::Btn_Check_Gem>();
  factory.add<lobby::BTN_Turret_>();
  factory.add<lobby::Lobby_Turret_Bag>();
  factory.add<lobby::Set_Star_Grade>();
  factory.add<lobby::Turret_Draw_Item>();
  factory.add<lobby::Draw_Turret_10X>();
  factory.add<lobby::Draw_Stone_10X>();
  factory.add<lobby::Stone_Draw_Item>();
  factory.add<lobby::UI_Turret_Piece_Get>();
  factory.add<lobby::UI_Stone_One_Get>();
  factory.add<lobby::UI_WaitActive3_draw>();
  factory.add<lobby::Btn_Draw_Turret>();
  factory.add<lobby::BTN_Persent>();
  factory.add<lobby::Shop_Draws>();
  factory.add<lobby::OnOff_Set>();
  factory.add<lobby::UI_TOPFORM>();
  factory.add<lobby::Lobby_Event>();
  factory.add<lobby::ToBackBtn>();
  factory.add<lobby::Button_ToScene>();

  factory.add<Main_DontDes>();
  factory.add<FrameManager>();
  // fps60 and FPS60 are two types, since C++ names are case-sensitive, so both lines are needed.
  factory.add<fps60>();
  factory.add<FPS60>();
  factory.add<BackGroundManager>();
  factory.add<GDriver>();
  factory.add<loading>();
  factory.add<loading_togame>();
  factory.add<loading_return>();
  factory.add<NextScene_Alpha>();
  factory.add<Record_Notice>();
  factory.add<BGM_MANAGER>();
  // This is the class BGM_SET; the InGameBgm component also has a field of that name, which has
  // nothing to do with this line.
  factory.add<BGM_SET>();
  factory.add<InGameBgm>();
  factory.add<SFX_GAME>();
}

}  // namespace shell
