#pragma once
// Device: facts about the machine the game runs on that gameplay and saves may
// depend on — the player's language, a stable anonymous device id, and the
// folder where saves and preferences live.
//
// SystemDevice reads them from the system through SDL. The device id is 32
// lower-case hex characters, generated from a secure random source the first
// time a data folder is used and kept in the file "device_id" inside it, so it
// is stable for that machine and folder and changes when the folder is wiped.
// FixedDevice returns whatever a test sets.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class DeviceError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Device {
 public:
  virtual ~Device() = default;
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // English name of the player's preferred language as language_name_for_locale
  // gives it ("Unknown" when there is none).
  virtual std::string language_name() const = 0;
  virtual std::string device_id() const = 0;
  virtual std::filesystem::path data_folder() const = 0;
};

// Maps a locale tag to an English language name. Accepts BCP 47 ("zh-Hant-TW")
// and POSIX ("pt_BR.UTF-8@euro") forms, case-insensitively. Only the language
// decides: every Chinese locale, whatever its script or region, gives "Chinese",
// the one name the game's language choice knows for it. Serbian, Croatian and
// Bosnian all give "SerboCroatian". Anything unrecognised is "Unknown".
std::string language_name_for_locale(std::string_view tag);

// The per-user folder of Brimhold's data: $XDG_DATA_HOME/Brimhold/Brimhold/, or
// ~/.local/share/Brimhold/Brimhold/ without it (the folder SDL would give), made
// if missing. Throws DeviceError when neither variable is set or it cannot be made.
std::filesystem::path system_preference_folder();

// The user's preferred locale as a tag ("de-AT"): the first of LC_ALL,
// LC_MESSAGES and LANG that names a language, else the first entry of LANGUAGE
// that does; empty when none does. Read from the environment at each call.
std::string preferred_locale_tag();

// The system's device. data_folder empty means system_preference_folder(); a given folder is created if missing. Throws DeviceError when the
// folder cannot be found or created or the id file cannot be read or written.
class SystemDevice final : public Device {
 public:
  explicit SystemDevice(std::filesystem::path data_folder = {});

  // Reads the system's current preference each call; it can change while the
  // game runs.
  std::string language_name() const override;
  std::string device_id() const override { return m_device_id; }
  std::filesystem::path data_folder() const override { return m_data_folder; }

 private:
  std::filesystem::path m_data_folder;
  std::string m_device_id;
};

class FixedDevice final : public Device {
 public:
  FixedDevice() = default;
  FixedDevice(std::string language_name, std::string device_id, std::filesystem::path data_folder);

  std::string language_name() const override { return m_language_name; }
  std::string device_id() const override { return m_device_id; }
  std::filesystem::path data_folder() const override { return m_data_folder; }

  void set_language_name(std::string name) { m_language_name = std::move(name); }
  void set_device_id(std::string id) { m_device_id = std::move(id); }
  void set_data_folder(std::filesystem::path folder) { m_data_folder = std::move(folder); }

 private:
  std::string m_language_name = "English";
  std::string m_device_id = "0123456789abcdef0123456789abcdef";
  std::filesystem::path m_data_folder;
};

}  // namespace engine
