/*
 * Gathers the settings of one ad load through chained calls: test devices, keywords and extras
 * pile up in call order, while for the other settings the last call wins.
 */
#include "platform/sdk/AdRequest.h"

namespace platform {

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string id) {
  request_.testDevices.push_back(std::move(id));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
  request_.keywords.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::SetGender(AdGender gender) {
  request_.gender = gender;
  return *this;
}

AdRequest::Builder& AdRequest::Builder::SetBirthday(AdDate date) {
  request_.birthday = date;
  return *this;
}

// Passing false still fills the optional, which keeps it distinct from never having been called.
AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool childDirected) {
  request_.childDirectedTreatment = childDirected;
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
  request_.extras.emplace_back(std::move(key), std::move(value));
  return *this;
}

}  // namespace platform
