#include "engine/platform/crypto.hpp"

#if defined(__linux__)
#include <sys/random.h>
#endif
#include <cerrno>

#include <dlfcn.h>
// Triple DES and MD5 are called as OpenSSL's own functions, which OpenSSL 3 keeps
// for programs like this one but marks as superseded by EVP.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/err.h>
#include <openssl/md5.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <string>
#include <thread>

namespace engine {

namespace {

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// libcrypto is opened at its first use (on a start, by the crypto worker) rather than
// when the process starts: mapping and linking its thousands of symbols costs every
// start a millisecond or more, and most of a start has no use for it. Its functions
// are called as ossl::NAME, through a table of the library's functions with the
// signatures of the headers (the compiler holds the two together).
namespace ossl {

struct Library {
  std::string error;  // why it could not be opened; empty when it is there
#define BRIMHOLD_OPENSSL_FUNCTIONS(X)                                                    \
  X(OPENSSL_init_crypto) X(ERR_get_error) X(ERR_clear_error) X(ERR_error_string_n)      \
  X(DES_set_key_unchecked) X(DES_ecb3_encrypt) X(MD5) X(RAND_bytes)
#define BRIMHOLD_OPENSSL_POINTER(name) decltype(&::name) name = nullptr;
  BRIMHOLD_OPENSSL_FUNCTIONS(BRIMHOLD_OPENSSL_POINTER)
};

// Opened once, by whichever thread asks first; never closed.
const Library& library() {
  static const Library opened = [] {
    Library l;
    void* handle = dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.error = why ? why : "libcrypto.so.3 cannot be opened";
      return l;
    }
#define BRIMHOLD_OPENSSL_FIND(name)                                              \
  l.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));            \
  if (!l.name && l.error.empty()) l.error = "libcrypto.so.3 has no " #name;
    BRIMHOLD_OPENSSL_FUNCTIONS(BRIMHOLD_OPENSSL_FIND)
#undef BRIMHOLD_OPENSSL_FIND
    return l;
  }();
  return opened;
}
#undef BRIMHOLD_OPENSSL_POINTER
#undef BRIMHOLD_OPENSSL_FUNCTIONS

// The function, or a CryptoError that says why the library is not there.
template <class F>
F need(F function) {
  if (!function) throw CryptoError("OpenSSL: " + library().error);
  return function;
}

int OPENSSL_init_crypto(std::uint64_t options, const OPENSSL_INIT_SETTINGS* settings) {
  return need(library().OPENSSL_init_crypto)(options, settings);
}
unsigned long ERR_get_error() {
  const auto f = library().ERR_get_error;
  return f ? f() : 0;
}
void ERR_clear_error() {
  if (const auto f = library().ERR_clear_error) f();
}
void ERR_error_string_n(unsigned long code, char* out, std::size_t size) {
  need(library().ERR_error_string_n)(code, out, size);
}
void DES_set_key_unchecked(const_DES_cblock* key, DES_key_schedule* schedule) {
  need(library().DES_set_key_unchecked)(key, schedule);
}
void DES_ecb3_encrypt(const_DES_cblock* input, DES_cblock* output, DES_key_schedule* ks1,
                      DES_key_schedule* ks2, DES_key_schedule* ks3, int enc) {
  library().DES_ecb3_encrypt(input, output, ks1, ks2, ks3, enc);  // checked by the schedule's maker
}
unsigned char* MD5(const unsigned char* data, std::size_t size, unsigned char* md) {
  return need(library().MD5)(data, size, md);
}
int RAND_bytes(unsigned char* out, int size) { return need(library().RAND_bytes)(out, size); }

}  // namespace ossl

// Secrets are wiped with the C library's own call, which the compiler may not drop
// (and which needs no libcrypto, at exit say).
void wipe(void* bytes, std::size_t size) {
  if (size != 0) explicit_bzero(bytes, size);  // an empty buffer may have no address
}

// OpenSSL is started (for its random bytes, where the kernel has no getrandom)
// without the system's configuration file, which costs a start most of a
// millisecond. It registers no clean-up at exit: what it holds is given back with
// the process.
void start_openssl() {
  static std::once_flag once;
  std::call_once(once, [] {
    ossl::OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
  });
}

[[noreturn]] void openssl_failure(const char* doing) {
  const unsigned long code = ossl::ERR_get_error();
  ossl::ERR_clear_error();
  char reason[256] = "unknown error";
  if (code != 0) ossl::ERR_error_string_n(code, reason, sizeof reason);
  throw CryptoError(std::string(doing) + ": " + reason);
}

constexpr std::size_t tdes_block = 8;

// The cipher under one key, one way, with PKCS #7 padding or without: the two DES
// key schedules (K3 is K1), made once and reused, wiped when it goes.
struct TdesContext {
  DES_key_schedule k1{};
  DES_key_schedule k2{};
  bool encrypt = true;
  bool padding = true;
  ~TdesContext() {
    wipe(&k1, sizeof k1);
    wipe(&k2, sizeof k2);
  }
};
using CipherCtx = std::unique_ptr<TdesContext>;

CipherCtx make_context(const TdesKey& key, bool encrypt, bool padding) {
  auto ctx = std::make_unique<TdesContext>();
  DES_cblock half;
  std::memcpy(half, key.data(), tdes_block);
  ossl::DES_set_key_unchecked(&half, &ctx->k1);  // throws when there is no libcrypto
  std::memcpy(half, key.data() + tdes_block, tdes_block);
  ossl::DES_set_key_unchecked(&half, &ctx->k2);
  wipe(half, sizeof half);
  ctx->encrypt = encrypt;
  ctx->padding = padding;
  return ctx;
}

// Whole blocks of `in` into `out` (which may be `in`).
void run_blocks(TdesContext& ctx, const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  const int way = ctx.encrypt ? DES_ENCRYPT : DES_DECRYPT;
  for (std::size_t at = 0; at < size; at += tdes_block) {
    DES_cblock block;
    std::memcpy(block, in + at, tdes_block);
    ossl::DES_ecb3_encrypt(&block, &block, &ctx.k1, &ctx.k2, &ctx.k1, way);
    std::memcpy(out + at, block, tdes_block);
  }
}

// Runs a context over input into out, which has room for input.size() + 8 bytes.
// Returns the bytes written, or nothing when the input is rejected: on decryption
// one that is not whole blocks (or is empty, with padding), or whose padding is
// bad. An unpadded run needs whole blocks and writes exactly input.size() bytes.
std::optional<std::size_t> run_context(TdesContext* ctx, std::span<const std::uint8_t> input,
                                       std::uint8_t* out) {
  const std::size_t whole = input.size() / tdes_block * tdes_block;
  if (ctx->encrypt) {
    if (!ctx->padding) {
      if (whole != input.size()) throw CryptoError("Triple DES: the input is not whole blocks");
      run_blocks(*ctx, input.data(), whole, out);
      return whole;
    }
    run_blocks(*ctx, input.data(), whole, out);
    // PKCS #7: 1 to 8 bytes, each the count, complete the last block.
    const std::size_t rest = input.size() - whole;
    const auto pad = static_cast<std::uint8_t>(tdes_block - rest);
    std::uint8_t last[tdes_block];
    // An empty input may have no address.
    if (rest != 0) std::memcpy(last, input.data() + whole, rest);
    std::memset(last + rest, pad, pad);
    run_blocks(*ctx, last, tdes_block, out + whole);
    wipe(last, sizeof last);
    return whole + tdes_block;
  }
  if (whole != input.size() || (ctx->padding && whole == 0)) return std::nullopt;
  run_blocks(*ctx, input.data(), whole, out);
  if (!ctx->padding) return whole;
  const std::uint8_t pad = out[whole - 1];
  if (pad < 1 || pad > tdes_block) return std::nullopt;
  for (std::size_t i = whole - pad; i < whole; ++i) {
    if (out[i] != pad) return std::nullopt;
  }
  return whole - pad;
}

// Runs the cipher over input. Returns false when the final step rejects the
// input (bad padding on decrypt); throws on any other OpenSSL failure.
bool run_tdes(const TdesKey& key, std::span<const std::uint8_t> input, bool encrypt, Bytes& out) {
  const CipherCtx ctx = make_context(key, encrypt, true);
  out.resize(input.size() + tdes_block);
  const std::optional<std::size_t> written = run_context(ctx.get(), input, out.data());
  if (!written) return false;
  out.resize(*written);
  return true;
}

constexpr char base64_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte as a Base64 character, or -1 when it is not in the alphabet.
constexpr std::array<std::int8_t, 256> base64_values = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) {
    values[static_cast<unsigned char>(base64_alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}();

int base64_value(char c) {
  return base64_values[static_cast<unsigned char>(c)];
}

// The two characters of every 12-bit value, so that three bytes take two look-ups.
constexpr std::array<std::array<char, 2>, 4096> base64_pairs = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    pairs[i] = {base64_alphabet[i >> 6], base64_alphabet[i & 63]};
  }
  return pairs;
}();

// A character's value moved to its place in a group of four (shift 18, 12, 6 or
// 0), with the top bit set for a character outside the alphabet; or-ing a group's
// four gives its 24 bits, or a value with the top bit set.
constexpr std::array<std::uint32_t, 256> base64_placed(int shift) {
  std::array<std::uint32_t, 256> placed{};
  for (std::size_t c = 0; c < placed.size(); ++c) {
    const int v = base64_values[c];
    placed[c] = v < 0 ? 0x80000000u : static_cast<std::uint32_t>(v) << shift;
  }
  return placed;
}
constexpr std::array<std::array<std::uint32_t, 256>, 4> base64_groups = {
    base64_placed(18), base64_placed(12), base64_placed(6), base64_placed(0)};

// Length of the run of ASCII bytes at the start, eight at a time.
std::size_t ascii_prefix(const std::uint8_t* bytes, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < size && bytes[i] < 0x80) ++i;
  return i;
}

}  // namespace

Md5Digest md5(std::span<const std::uint8_t> bytes) {
  Md5Digest digest{};
  ossl::MD5(bytes.data(), bytes.size(), digest.data());
  return digest;
}

Md5Digest md5(std::string_view bytes) {
  return md5(as_bytes(bytes));
}

std::string md5_hex(std::span<const std::uint8_t> bytes) {
  return to_hex(md5(bytes));
}

std::string md5_hex(std::string_view bytes) {
  return to_hex(md5(bytes));
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0f]);
  }
  return out;
}

void prepare_crypto() {
  // The worker opens libcrypto and starts OpenSSL; the holder joins it at exit.
  struct Worker {
    std::thread thread;
    ~Worker() {
      if (thread.joinable()) thread.join();
    }
  };
  static Worker worker{[] {
    try {
      return std::thread([] {
        // What the first uses do: libcrypto is linked in. A failure here is met
        // again, and reported, by the use itself.
        try {
          md5(std::string_view());
          make_context(TdesKey{}, false, true);
        } catch (const CryptoError&) {
        }
      });
    } catch (const std::system_error&) {
      return std::thread();  // no thread to be had: the first use does the set-up
    }
  }()};
}

Bytes random_bytes(std::size_t count) {
  Bytes out(count);
  std::size_t offset = 0;
#if defined(__linux__)
  // The kernel's generator, which OpenSSL's own is seeded from: asking it directly
  // keeps a first start (the device and player ids) from waiting for OpenSSL's
  // provider set-up, which goes on on its worker meanwhile.
  while (offset < count) {
    const ssize_t got = getrandom(out.data() + offset, count - offset, 0);
    if (got > 0) {
      offset += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      break;  // an old kernel without the call: OpenSSL's below
    }
  }
#endif
  if (offset < count) start_openssl();
  while (offset < count) {
    const std::size_t chunk = std::min<std::size_t>(count - offset, INT_MAX);
    if (ossl::RAND_bytes(out.data() + offset, static_cast<int>(chunk)) != 1) {
      openssl_failure("random bytes");
    }
    offset += chunk;
  }
  return out;
}

Bytes tdes_ecb_encrypt(const TdesKey& key, std::span<const std::uint8_t> plaintext) {
  Bytes out;
  run_tdes(key, plaintext, true, out);
  return out;
}

Bytes tdes_ecb_encrypt(const TdesKey& key, std::string_view plaintext) {
  return tdes_ecb_encrypt(key, as_bytes(plaintext));
}

std::optional<Bytes> tdes_ecb_decrypt(const TdesKey& key,
                                      std::span<const std::uint8_t> ciphertext) {
  if (ciphertext.empty() || ciphertext.size() % tdes_block != 0) return std::nullopt;
  Bytes out;
  if (!run_tdes(key, ciphertext, false, out)) return std::nullopt;
  return out;
}

std::optional<Bytes> tdes_ecb_decrypt(const TdesKey& key, std::string_view ciphertext) {
  return tdes_ecb_decrypt(key, as_bytes(ciphertext));
}

namespace {

// What the cipher has computed before, block by block. In ECB a block's ciphertext
// depends on its eight bytes and the key alone, and a save repeats itself: a record
// of some 2,400 blocks holds a few hundred different ones (its runs of zeros and
// falses are the same few blocks over and over), and consecutive saves share most
// of theirs. Both ways are kept: what a block encrypts to, and what it decrypts to.
// Open addressing in a small fixed table; when it is half full it is emptied and
// begins again.
class BlockMemo final {
 public:
  // Known: value is the block's ciphertext (or plaintext). Fresh: the block is new
  // in this call, and value is its place among the call's new blocks.
  enum class State : std::uint8_t { Empty, Known, Fresh };

  static constexpr std::size_t kSlots = 4096;

  BlockMemo() = default;
  ~BlockMemo() { clear(); }

  void clear() {
    wipe(m_blocks.data(), m_blocks.size() * sizeof(std::uint64_t));
    wipe(m_values.data(), m_values.size() * sizeof(std::uint64_t));
    std::fill(m_states.begin(), m_states.end(), State::Empty);
    m_used = 0;
  }
  bool full() const { return m_used >= kSlots / 2; }

  static constexpr std::size_t kNone = kSlots;

  // Before any slot(): the table is made on first use rather than with the cipher.
  void ready() {
    if (!m_states.empty()) return;
    m_blocks.resize(kSlots);
    m_values.resize(kSlots);
    m_states.resize(kSlots, State::Empty);
  }
  // The slot of a block: its entry, or an empty one now holding the block; kNone
  // when the table is full.
  std::size_t slot(std::uint64_t block) {
    std::size_t i = static_cast<std::size_t>((block * 0x9E3779B97F4A7C15ull) >> 52);
    while (m_states[i] != State::Empty && m_blocks[i] != block) i = (i + 1) % kSlots;
    if (m_states[i] == State::Empty) {
      if (full()) return kNone;
      m_blocks[i] = block;
      ++m_used;
    }
    return i;
  }
  State& state(std::size_t slot) { return m_states[slot]; }
  std::uint64_t& value(std::size_t slot) { return m_values[slot]; }
  std::uint64_t block(std::size_t slot) const { return m_blocks[slot]; }

 private:
  std::vector<std::uint64_t> m_blocks;
  std::vector<std::uint64_t> m_values;
  std::vector<State> m_states;
  std::size_t m_used = 0;
};

std::uint64_t load_block(const std::uint8_t* at) {
  std::uint64_t b = 0;
  std::memcpy(&b, at, tdes_block);
  return b;
}

void store_block(std::uint8_t* at, std::uint64_t b) {
  std::memcpy(at, &b, tdes_block);
}

}  // namespace

// The cipher's state. Of a call's blocks before the padded end, those met before
// come from the memo; the new ones, each once, are gathered and run together. A
// large enough set of new blocks is cut into a few pieces per thread; the caller
// runs the padded end and then, like every worker that has woken, takes the next
// piece not yet taken until none is left. A worker that wakes late finds less to
// do, so a slow wake-up never makes a call slower than one thread would be.
struct TdesEcbCipher::Impl {
  // New blocks below this run whole on the caller: waking workers would cost more.
  static constexpr std::size_t kMinShared = 4096;
  static constexpr std::size_t kMinPiece = 1024;
  static constexpr std::size_t kPiecesPerThread = 4;

  // A thread's contexts, each made on first use.
  struct Contexts {
    Contexts(const TdesKey& k, bool pad) : key(k), padding(pad) {}
    TdesContext* get(bool encrypting) {
      CipherCtx& ctx = encrypting ? encrypt : decrypt;
      if (!ctx) ctx = make_context(key, encrypting, padding);
      return ctx.get();
    }
    const TdesKey& key;
    const bool padding;
    CipherCtx encrypt;
    CipherCtx decrypt;
  };

  // Whole blocks at the same offset in the round's input and output.
  struct Piece {
    std::size_t offset = 0;
    std::size_t size = 0;
  };

  // The new blocks of a call, being run.
  struct Round {
    Bytes input;
    Bytes out;
    std::vector<Piece> pieces;
    bool encrypting = true;
    std::atomic<std::size_t> next{0};
  };

  // A block of the call that is new: where it goes, and which new block it is.
  struct Place {
    std::size_t offset = 0;
    std::size_t fresh = 0;
  };

  Impl(const TdesKey& k, unsigned thread_count)
      : key(k), threads(thread_count), padded(key, true), unpadded(key, false) {}

  ~Impl() {
    {
      const std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (spawner.joinable()) spawner.join();
    wipe(key.data(), key.size());
    wipe(round.input.data(), round.input.size());
    wipe(round.out.data(), round.out.size());
  }

  // The cipher over input into out (room for input.size() + 8 bytes); the bytes
  // written, or nothing for a rejected padding. Decryption needs whole blocks.
  std::optional<std::size_t> run(bool encrypting, std::span<const std::uint8_t> input,
                                 std::uint8_t* out) {
    std::unique_lock call_lock(call, std::try_to_lock);
    if (!call_lock) {
      const CipherCtx alone = make_context(key, encrypting, true);
      return run_context(alone.get(), input, out);
    }
    // The body is every block before the padded end: on encryption the partial
    // block (or nothing) that padding completes, on decryption the last block.
    const std::size_t body =
        encrypting ? input.size() / tdes_block * tdes_block : input.size() - tdes_block;
    const std::span<const std::uint8_t> tail = input.subspan(body);
    BlockMemo& ahead = encrypting ? encrypted : decrypted;
    BlockMemo& back = encrypting ? decrypted : encrypted;
    gather(ahead, input.first(body), out);
    round.encrypting = encrypting;
    round.pieces.clear();
    if (!round.input.empty()) round.pieces.push_back({0, round.input.size()});
    round.out.resize(round.input.size());
    const bool shared = threads >= 2 && round.input.size() >= kMinShared && start_workers();
    if (shared) cut_pieces(round.input.size());

    std::optional<std::size_t> written;
    try {
      written = shared ? run_shared(tail, out + body) : run_alone(tail, out + body);
    } catch (...) {
      encrypted.clear();  // its fresh entries will never be filled
      decrypted.clear();
      throw;
    }
    if (whole) {
      std::memcpy(out, round.out.data(), body);
      if (!written) return std::nullopt;
      return body + *written;
    }
    // The new blocks go where they belong and are remembered, both ways.
    back.ready();
    for (std::size_t i = 0; i < fresh_slots.size(); ++i) {
      const std::uint64_t result = load_block(round.out.data() + i * tdes_block);
      const std::size_t slot = fresh_slots[i];
      ahead.value(slot) = result;
      ahead.state(slot) = BlockMemo::State::Known;
      std::size_t reverse = back.slot(result);
      if (reverse == BlockMemo::kNone) {
        back.clear();
        reverse = back.slot(result);
      }
      back.value(reverse) = ahead.block(slot);
      back.state(reverse) = BlockMemo::State::Known;
    }
    for (const Place& p : places) {
      std::memcpy(out + p.offset, round.out.data() + p.fresh * tdes_block, tdes_block);
    }
    if (!written) return std::nullopt;
    return body + *written;
  }

  // Copies the blocks of `body` met before into out and gathers the new ones, each
  // once, into the round's input. When the memo fills up it is emptied and this
  // call runs every block (the next call fills it afresh).
  void gather(BlockMemo& memo, std::span<const std::uint8_t> body, std::uint8_t* out) {
    round.input.clear();
    places.clear();
    fresh_slots.clear();
    whole = false;
    memo.ready();
    for (std::size_t at = 0; at < body.size(); at += tdes_block) {
      const std::uint64_t block = load_block(body.data() + at);
      const std::size_t slot = memo.slot(block);
      if (slot == BlockMemo::kNone) {
        memo.clear();
        round.input.assign(body.begin(), body.end());
        whole = true;
        return;
      }
      BlockMemo::State& state = memo.state(slot);
      if (state == BlockMemo::State::Known) {
        store_block(out + at, memo.value(slot));
        continue;
      }
      if (state == BlockMemo::State::Empty) {
        state = BlockMemo::State::Fresh;
        memo.value(slot) = fresh_slots.size();
        fresh_slots.push_back(slot);
        round.input.insert(round.input.end(), body.data() + at, body.data() + at + tdes_block);
      }
      places.push_back({at, static_cast<std::size_t>(memo.value(slot))});
    }
  }

  // Cuts the new blocks into pieces of about a share of the work each.
  void cut_pieces(std::size_t work) {
    const std::size_t piece = std::max(
        kMinPiece, work / (std::size_t{threads} * kPiecesPerThread) / tdes_block * tdes_block);
    round.pieces.clear();
    for (std::size_t at = 0; at < work; at += piece) {
      round.pieces.push_back({at, std::min(piece, work - at)});
    }
  }

  std::optional<std::size_t> run_alone(std::span<const std::uint8_t> tail, std::uint8_t* out) {
    round.next.store(0, std::memory_order_relaxed);
    take_pieces(unpadded);
    return run_context(padded.get(round.encrypting), tail, out);
  }

  std::optional<std::size_t> run_shared(std::span<const std::uint8_t> tail, std::uint8_t* out) {
    round.next.store(0, std::memory_order_relaxed);
    {
      const std::lock_guard lock(mutex);
      failure = nullptr;
      open = true;
      ++generation;
    }
    wake.notify_all();

    std::optional<std::size_t> written;
    std::exception_ptr own_failure;
    try {
      written = run_context(padded.get(round.encrypting), tail, out);
      take_pieces(unpadded);
    } catch (...) {
      own_failure = std::current_exception();
      round.next.store(round.pieces.size(), std::memory_order_relaxed);  // leave the rest
    }
    // Workers write into the round: wait for every one that joined, whatever happened.
    {
      std::unique_lock lock(mutex);
      finished.wait(lock, [this] { return joined == 0; });
      open = false;
      if (!own_failure) own_failure = failure;
    }
    if (own_failure) std::rethrow_exception(own_failure);
    return written;
  }

  // Runs pieces of the round until none is left.
  void take_pieces(Contexts& contexts) {
    TdesContext* ctx = contexts.get(round.encrypting);
    for (;;) {
      const std::size_t i = round.next.fetch_add(1, std::memory_order_relaxed);
      if (i >= round.pieces.size()) return;
      const Piece& p = round.pieces[i];
      run_context(ctx, std::span<const std::uint8_t>(round.input).subspan(p.offset, p.size),
                  round.out.data() + p.offset);
    }
  }

  // Starts the workers on first need; false when there can be none. The caller
  // starts one thread, which starts the others: making a thread takes a twentieth
  // of a millisecond or more, which the first call would otherwise wait for, and
  // workers not up yet when a round begins join it once they are.
  bool start_workers() {
    if (spawner.joinable()) return true;
    if (no_threads) return false;
    try {
      spawner = std::thread([this] { start_others_and_work(); });
    } catch (const std::system_error&) {
      no_threads = true;
      return false;
    }
    return true;
  }

  void start_others_and_work() {
    std::vector<std::thread> others;
    for (unsigned i = 2; i < threads; ++i) {
      try {
        others.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the work is shared among those there are
      }
    }
    work();
    for (auto& t : others) t.join();
  }

  void work() {
    std::optional<Contexts> contexts;
    try {
      contexts.emplace(key, false);
      contexts->get(true);
      contexts->get(false);
    } catch (const CryptoError&) {
      return;  // this thread cannot help; the caller and the others do the work
    }
    std::unique_lock lock(mutex);
    std::uint64_t seen = 0;  // a worker that starts during a round joins it
    for (;;) {
      wake.wait(lock, [&] { return stopping || (open && generation != seen); });
      if (stopping) return;
      seen = generation;
      ++joined;
      lock.unlock();
      std::exception_ptr problem;
      try {
        take_pieces(*contexts);
      } catch (...) {
        problem = std::current_exception();
        round.next.store(round.pieces.size(), std::memory_order_relaxed);
      }
      lock.lock();
      if (problem && !failure) failure = problem;
      if (--joined == 0) finished.notify_one();
    }
  }

  TdesKey key;
  const unsigned threads;
  std::mutex call;  // held for a whole call: one at a time uses what follows
  Contexts padded;
  Contexts unpadded;
  std::thread spawner;  // the first worker, which starts and joins the others
  bool no_threads = false;
  Round round;
  BlockMemo encrypted;  // plaintext block -> ciphertext block
  BlockMemo decrypted;  // ciphertext block -> plaintext block
  std::vector<Place> places;
  std::vector<std::size_t> fresh_slots;  // in the order of the round's input
  bool whole = false;                    // this call runs every block

  // Guards the hand-over of a round to the workers and their joining and leaving.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finished;
  std::uint64_t generation = 0;
  bool open = false;       // workers may still join the current round
  std::size_t joined = 0;  // workers inside the current round
  std::exception_ptr failure;
  bool stopping = false;
};

namespace {

// About half the hardware threads, two to eight: a core's two hardware threads
// share its arithmetic. Two on a machine with two, one on a machine with one.
unsigned default_threads() {
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  return std::min(hardware, std::clamp(hardware / 2, 2u, 8u));
}

}  // namespace

TdesEcbCipher::TdesEcbCipher(const TdesKey& key, unsigned threads)
    : m_impl(std::make_unique<Impl>(key, threads > 0 ? threads : default_threads())) {}

TdesEcbCipher::~TdesEcbCipher() = default;

void TdesEcbCipher::encrypt(std::span<const std::uint8_t> plaintext, Bytes& out) {
  out.resize(plaintext.size() + tdes_block);
  out.resize(*m_impl->run(true, plaintext, out.data()));
}

void TdesEcbCipher::encrypt(std::string_view plaintext, Bytes& out) {
  encrypt(as_bytes(plaintext), out);
}

bool TdesEcbCipher::decrypt(std::span<const std::uint8_t> ciphertext, Bytes& out) {
  if (ciphertext.empty() || ciphertext.size() % tdes_block != 0) return false;
  out.resize(ciphertext.size() + tdes_block);
  const std::optional<std::size_t> written = m_impl->run(false, ciphertext, out.data());
  if (!written) return false;
  out.resize(*written);
  return true;
}

unsigned TdesEcbCipher::threads() const {
  return m_impl->threads;
}

void base64_encode_into(std::span<const std::uint8_t> bytes, std::string& out) {
  out.resize((bytes.size() + 2) / 3 * 4);
  char* o = out.data();
  const std::uint8_t* in = bytes.data();
  const std::size_t whole = bytes.size() / 3 * 3;
  for (std::size_t i = 0; i < whole; i += 3, o += 4) {
    const std::uint32_t v =
        (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    std::memcpy(o, base64_pairs[v >> 12].data(), 2);
    std::memcpy(o + 2, base64_pairs[v & 0xfff].data(), 2);
  }
  const std::size_t rest = bytes.size() - whole;
  if (rest == 0) return;
  const std::uint32_t v =
      (std::uint32_t{in[whole]} << 16) | (rest == 2 ? std::uint32_t{in[whole + 1]} << 8 : 0);
  o[0] = base64_alphabet[v >> 18];
  o[1] = base64_alphabet[(v >> 12) & 63];
  o[2] = rest == 2 ? base64_alphabet[(v >> 6) & 63] : '=';
  o[3] = '=';
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  base64_encode_into(bytes, out);
  return out;
}

std::string base64_encode(std::string_view bytes) {
  return base64_encode(as_bytes(bytes));
}

bool base64_decode_into(std::string_view text, Bytes& out) {
  if (text.size() % 4 != 0) return false;
  out.clear();
  if (text.empty()) return true;
  std::size_t padding = 0;
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(text.size() / 4 * 3 - padding);
  std::uint8_t* o = out.data();
  const char* in = text.data();
  // Every group but the last has four characters of the alphabet ("=" is not one).
  const std::size_t body = text.size() - 4;
  for (std::size_t g = 0; g < body; g += 4, o += 3) {
    const std::uint32_t v = base64_groups[0][static_cast<unsigned char>(in[g])] |
                            base64_groups[1][static_cast<unsigned char>(in[g + 1])] |
                            base64_groups[2][static_cast<unsigned char>(in[g + 2])] |
                            base64_groups[3][static_cast<unsigned char>(in[g + 3])];
    if (v & 0x80000000u) return false;
    o[0] = static_cast<std::uint8_t>(v >> 16);
    o[1] = static_cast<std::uint8_t>(v >> 8);
    o[2] = static_cast<std::uint8_t>(v);
  }
  const std::size_t data_chars = 4 - padding;
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    int d = 0;
    if (k < data_chars) {
      d = base64_value(in[body + k]);
      if (d < 0) return false;  // Also catches "=" before the padding.
    }
    v = (v << 6) | static_cast<std::uint32_t>(d);
  }
  // Bits below the last whole byte must be zero, or two texts would decode to the
  // same bytes.
  if (data_chars == 2 && (v & 0xffff) != 0) return false;
  if (data_chars == 3 && (v & 0xff) != 0) return false;
  o[0] = static_cast<std::uint8_t>(v >> 16);
  if (data_chars >= 3) o[1] = static_cast<std::uint8_t>(v >> 8);
  if (data_chars == 4) o[2] = static_cast<std::uint8_t>(v);
  return true;
}

std::optional<Bytes> base64_decode(std::string_view text) {
  Bytes out;
  if (!base64_decode_into(text, out)) return std::nullopt;
  return out;
}

std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Saved text is nearly all ASCII: copy its runs whole.
    const std::size_t run = ascii_prefix(bytes.data() + i, bytes.size() - i);
    out.append(reinterpret_cast<const char*>(bytes.data() + i), run);
    i += run;
    if (i == bytes.size()) break;
    const std::uint8_t lead = bytes[i];
    // Length of the sequence and the allowed range of its second byte
    // (Unicode's table of well-formed UTF-8 byte sequences).
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // No overlongs.
      if (lead == 0xED) high = 0x9F;  // No surrogates.
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // No overlongs.
      if (lead == 0xF4) high = 0x8F;  // Nothing above U+10FFFF.
    } else {
      out += replacement;
      ++i;
      continue;
    }
    std::size_t taken = 1;
    while (taken < length && i + taken < bytes.size()) {
      const std::uint8_t b = bytes[i + taken];
      if (b < low || b > high) break;
      low = 0x80;
      high = 0xBF;
      ++taken;
    }
    if (taken == length) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
    } else {
      out += replacement;
    }
    i += taken;
  }
  return out;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  return decode_utf8_lossy(as_bytes(bytes));
}

}  // namespace engine
