#pragma once
// Classes of the SDK layer made from their full name ("Tavix.TavixTestSdk"), the
// way the channel table names its implementations and the core names its result
// receivers. A class joins with add_sdk_class; make_sdk_object makes a new object
// of it, or nothing when no class has that name. The caller checks the kind of
// what it gets (a channel implementation, a result receiver).
//
// The registry is filled on first use with the classes of this folder; a build
// for another channel adds its implementation before the core is created.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tavix {

// The root of everything made by class name.
class SdkObject {
 public:
  virtual ~SdkObject() = default;
};

using SdkClassMaker = std::function<std::unique_ptr<SdkObject>()>;

// Adds or replaces a class; returns the maker it replaced (empty if none), so a
// test can put it back.
SdkClassMaker add_sdk_class(const std::string& full_name, SdkClassMaker maker);
bool has_sdk_class(std::string_view full_name);
std::unique_ptr<SdkObject> make_sdk_object(std::string_view full_name);

// Makes an object of a class and checks that it is a T. A missing class or one
// of another kind throws std::runtime_error with the message
// NAME + " 不可转为 " + kind + ",请检查是否引入" + NAME.
template <class T>
std::unique_ptr<T> make_sdk_object_as(std::string_view full_name, std::string_view kind) {
  std::unique_ptr<SdkObject> o = make_sdk_object(full_name);
  if (auto* t = dynamic_cast<T*>(o.get())) {
    o.release();
    return std::unique_ptr<T>(t);
  }
  const std::string name(full_name);
  throw std::runtime_error(name + " 不可转为 " + std::string(kind) + ",请检查是否引入" + name);
}

}  // namespace Tavix
