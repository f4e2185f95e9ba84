#pragma once
// One thing a start makes ahead on a thread of its own (a file read, a store opened),
// for the first one who asks for it by the same key: the asker waits while the worker
// still makes it. Safe from any thread.

#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {

template <class Key, class T>
class MadeAhead final {
 public:
  // Makes make() for `key` on a thread of its own, unless one is being made and not
  // yet taken. Without a thread to be had nothing is made: the asker makes it itself.
  template <class Make>
  void start(Key key, Make make) {
    const std::lock_guard lock(m_mutex);
    if (m_made.valid()) return;
    try {
      m_made = std::async(std::launch::async, std::move(make));
      m_key = std::move(key);
    } catch (const std::system_error&) {
    }
  }

  // What was made for `key`, once (waiting for it); nothing when nothing was made for
  // this key, or the making failed as a whole.
  std::optional<T> take(const Key& key) {
    const std::lock_guard lock(m_mutex);
    if (!m_made.valid() || !(m_key == key)) return std::nullopt;
    try {
      return m_made.get();
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

 private:
  std::mutex m_mutex;
  Key m_key{};
  std::future<T> m_made;
};

}  // namespace engine
