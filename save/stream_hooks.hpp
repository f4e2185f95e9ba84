#pragma once
// What the ticket and offer clock (DataStreamManager) asks of the layers built on
// this one: the rule book's ticket limits, the main scene's save point and the
// shop's re-check of its timed offers. Each layer implements the interface on one of
// its components and offers it to the world through a Hook member:
//
//   class GameScript_Lobby final : public engine::Component, public save::LobbySavePoint {
//     void on_create() override { m_save_point.offer(world(), *this, *this); }
//     void PlayerData_Save() override;
//     save::Hook<save::LobbySavePoint> m_save_point;
//   };
//
// A world holds at most one offer per interface; a later offer replaces it. An offer
// ends when its Hook is withdrawn or destroyed, or when the owning component dies
// (its handle goes dead), so the clock never calls into a component that is gone.

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace save {

// The mode-ticket limits of the rule book.
class TicketRules {
 public:
  virtual ~TicketRules() = default;
  virtual int Max_Ticket_Def() = 0;
  virtual int Max_Ticket_BR() = 0;
};

// The main scene's save point.
class LobbySavePoint {
 public:
  virtual ~LobbySavePoint() = default;
  virtual void PlayerData_Save() = 0;
};

// The shop's refresh of its timed offers.
class ShopTimers {
 public:
  virtual ~ShopTimers() = default;
  virtual void Check_Shop_Time() = 0;
};

template <class I>
class Hook final {
 public:
  Hook() = default;
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;
  ~Hook() { withdraw(); }

  // Offers `target`, a part of `owner`, to the world until withdrawn.
  void offer(engine::World& world, engine::Component& owner, I& target) {
    withdraw();
    m_world = &world;
    m_owner = &owner;
    m_target = &target;
    world.set_service<Hook<I>>(this);
  }

  void withdraw() {
    if (m_world && m_world->template service<Hook<I>>() == this) {
      m_world->template set_service<Hook<I>>(nullptr);
    }
    m_world = nullptr;
    m_owner.reset();
    m_target = nullptr;
  }

  // The world's live offer of I, or nullptr.
  static I* find(const engine::World& world) {
    const Hook<I>* hook = world.service<Hook<I>>();
    return hook && hook->m_owner ? hook->m_target : nullptr;
  }

 private:
  engine::World* m_world = nullptr;
  engine::Ref<engine::Component> m_owner;
  I* m_target = nullptr;
};

}  // namespace save
