#pragma once
// The receivers of payment and gift results that the core hands to the channel
// implementation, and the listener that holds them.

#include <memory>
#include <string>

#include "sdk/sdk_classes.hpp"

namespace Tavix {

class IPayResult : public SdkObject {
 public:
  virtual void OnPayResult(bool success, const std::string& productId, const std::string& orderId) = 0;
};

class IGiftResult : public SdkObject {
 public:
  virtual void OnGiftResult(bool success, int count, const std::string& productName) = 0;
};

// "Tavix.TavixSdkPayResult": a success logs "支付成功：" + the product id through
// the SDK log; a failure does nothing.
class TavixSdkPayResult final : public IPayResult {
 public:
  void OnPayResult(bool success, const std::string& productId, const std::string& orderId) override;
};

// "Tavix.TavixSdkGiftResult": does nothing.
class TavixSdkGiftResult final : public IGiftResult {
 public:
  void OnGiftResult(bool, int, const std::string&) override {}
};

// Holds both receivers; a missing one is skipped.
class BaskSdkListener final {
 public:
  BaskSdkListener(std::unique_ptr<IPayResult> pay, std::unique_ptr<IGiftResult> gift)
      : m_pay(std::move(pay)), m_gift(std::move(gift)) {}
  void InvokeOnPayResult(bool success, const std::string& product, const std::string& order) {
    if (m_pay) m_pay->OnPayResult(success, product, order);
  }
  void InvokeOnGiftResult(bool success, int count, const std::string& productName) {
    if (m_gift) m_gift->OnGiftResult(success, count, productName);
  }

 private:
  std::unique_ptr<IPayResult> m_pay;
  std::unique_ptr<IGiftResult> m_gift;
};

using SdkListener = BaskSdkListener;

}  // namespace Tavix
