#pragma once
// Text resources by name, from the content folder: "Plants" is <content>/tables/Plants.json
// (or <content>/Plants.json). Tests may supply texts directly.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

class ResourceStore {
  public:
    void SetContentRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& contentRoot() const { return root_; }
    // Replaces the file of that name for this run.
    void SetText(const std::string& name, std::string text) { overrides_[name] = std::move(text); }
    void ClearTexts() { overrides_.clear(); }
    std::optional<std::string> LoadText(const std::string& name) const;

  private:
    std::filesystem::path root_;
    std::map<std::string, std::string> overrides_;
};

class Resources {
  public:
    static std::optional<std::string> LoadText(const std::string& name);
};

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace engine
