#pragma once
// The twelve dictionaries of content records, empty from construction. The
// component DataTableManager holds them; the content check and the tools read them
// without needing a world.

#include "tables/dictionary.hpp"
#include "tables/records.hpp"

namespace tables {

struct ContentTables {
  Dictionary<RefLanguage> refLanguage{"refLanguage"};
  Dictionary<RefInforText> refInforText{"refInforText"};
  Dictionary<RefDataText> refDataText{"refDataText"};
  Dictionary<RefTurret> refTurret{"refTurret"};
  Dictionary<RefTurretCollect> refTurretCollect{"refTurretCollect"};
  Dictionary<RefZombie> refZombie{"refZombie"};
  Dictionary<RefZombie_B> refZombie_B{"refZombie_B"};
  Dictionary<RefQuest_Lv> refQuest_Lv{"refQuest_Lv"};
  Dictionary<RefBattlecar> refBattlecar{"refBattlecar"};
  Dictionary<RefStage> refStage{"refStage"};
  Dictionary<RefStage_DEF> refStage_DEF{"refStage_DEF"};
  Dictionary<RefStage_BR> refStage_BR{"refStage_BR"};

  void clear_all() {
    refLanguage.clear();
    refInforText.clear();
    refDataText.clear();
    refTurret.clear();
    refTurretCollect.clear();
    refZombie.clear();
    refZombie_B.clear();
    refQuest_Lv.clear();
    refBattlecar.clear();
    refStage.clear();
    refStage_DEF.clear();
    refStage_BR.clear();
  }
};

}  // namespace tables
