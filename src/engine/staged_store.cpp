#include "engine/staged_store.h"

namespace engine {

const StagedStore::Value* StagedStore::Find(std::string_view key) const {
  if (auto it = staged_.find(key); it != staged_.end()) return &it->second;
  if (auto it = committed_.find(key); it != committed_.end()) return &it->second;
  return nullptr;
}

bool StagedStore::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

int32_t StagedStore::GetInt(std::string_view key, int32_t fallback) const {
  const auto* value = std::get_if<int32_t>(Find(key));
  return value ? *value : fallback;
}

std::string StagedStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto* value = std::get_if<std::string>(Find(key));
  return value ? *value : std::string(fallback);
}

std::optional<FoundValue> StagedStore::GetFound(std::string_view key) const {
  const Value* value = Find(key);
  if (value == nullptr) return std::nullopt;
  std::optional<FoundValue> found;
  if (const auto* number = std::get_if<int32_t>(value)) {
    found.emplace(std::in_place_type<int64_t>, *number);
  } else if (const auto* wide = std::get_if<int64_t>(value)) {
    found.emplace(std::in_place_type<int64_t>, *wide);
  } else if (const auto* real = std::get_if<double>(value)) {
    found.emplace(std::in_place_type<double>, *real);
  } else if (const auto* other = std::get_if<OtherKind>(value)) {
    found.emplace(std::in_place_type<OtherKind>, *other);
  } else {
    found.emplace(std::in_place_type<std::string>, std::get<std::string>(*value));
  }
  return found;
}

void StagedStore::SetInt(std::string_view key, int32_t value) {
  staged_.insert_or_assign(std::string(key), value);
}

void StagedStore::SetString(std::string_view key, std::string_view value) {
  staged_.insert_or_assign(std::string(key), std::string(value));
}

void StagedStore::MarkCommitted() {
  for (auto& [key, value] : staged_) committed_.insert_or_assign(key, std::move(value));
  staged_.clear();
}

}  // namespace engine
