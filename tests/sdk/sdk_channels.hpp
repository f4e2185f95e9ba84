#pragma once
// Channel implementations for tests, put in the class registry for the time of a
// test under the name of a class this build lacks.

#include <string>
#include <vector>

#include "sdk/base_sdk.hpp"
#include "sdk/sdk_classes.hpp"

namespace sdktest {

class ScopedSdkClass final {
 public:
  ScopedSdkClass(std::string name, Tavix::SdkClassMaker maker)
      : m_name(std::move(name)), m_previous(Tavix::add_sdk_class(m_name, std::move(maker))) {}
  ~ScopedSdkClass() { Tavix::add_sdk_class(m_name, std::move(m_previous)); }
  ScopedSdkClass(const ScopedSdkClass&) = delete;
  ScopedSdkClass& operator=(const ScopedSdkClass&) = delete;

 private:
  std::string m_name;
  Tavix::SdkClassMaker m_previous;
};

template <class T>
Tavix::SdkClassMaker maker_of() {
  return [] { return std::unique_ptr<Tavix::SdkObject>(std::make_unique<T>()); };
}

// Logs in at once and holds every request for the test to answer, the way a
// platform that reports later does.
class HoldSdk final : public Tavix::BaseSdk {
 public:
  static inline HoldSdk* last = nullptr;
  HoldSdk() { last = this; }
  ~HoldSdk() override {
    if (last == this) last = nullptr;
  }
  void OnCreate() override {}
  void InitSdk(Tavix::Action success, Tavix::Action) override { Tavix::call(success); }
  void Login(Tavix::Action success, Tavix::Action) override { Tavix::call(success); }
  bool HasVideo() override { return true; }
  bool HasInters() override { return true; }
  void ShowVideo(const std::string&, Tavix::Action success, Tavix::Action fail) override {
    video_success = std::move(success);
    video_fail = std::move(fail);
    ++videos;
  }
  void ShowInters(const std::string&, Tavix::Action onClose) override { inter_close = std::move(onClose); }
  void RequestRemoteConfig(Tavix::Action_<const std::string&> complete) override { remote = std::move(complete); }
  std::optional<std::string> GetNetWorkCountryIso() override { return std::nullopt; }
  void Track(const std::string& eventName, const Tavix::KVItems& items, Tavix::EventLevel) override {
    tracked.push_back(eventName + " " + items.dump());
  }
  void TrackUserProperty(const Tavix::KVItems& items) override { tracked.push_back("user " + items.dump()); }

  int videos = 0;
  Tavix::Action video_success, video_fail, inter_close;
  Tavix::Action_<const std::string&> remote;
  std::vector<std::string> tracked;
};

// Fails its initialisation `failures` times, then initialises and logs in.
class FlakySdk final : public Tavix::BaseSdk {
 public:
  static inline int failures = 2;
  static inline int attempts = 0;
  void OnCreate() override {}
  void InitSdk(Tavix::Action success, Tavix::Action fail) override {
    ++attempts;
    if (attempts <= failures) {
      Tavix::call(fail);
      Tavix::call(fail);  // a channel that reports twice starts one retry
    } else {
      Tavix::call(success);
    }
  }
  void Login(Tavix::Action success, Tavix::Action) override { Tavix::call(success); }
};

}  // namespace sdktest
