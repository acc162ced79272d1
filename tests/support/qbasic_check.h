// A check of what QuickBASIC 4.5 takes, for the BASIC sources the converter writes (which QB64 takes too):
// lines of at most 255 characters ended by CR LF, statements QuickBASIC 4.5 has (no QB64 keyword, no
// metacommand but $DYNAMIC, $STATIC and $INCLUDE), names of at most 40 letters and digits, DATA of numeric
// constants only, every label defined once and every RESTORE to one of them, FOR and NEXT in pairs.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tintor::testing {

// The lines of a source whose every line ends in CR LF; a line without it is a fault of its own.
inline std::vector<std::string> SourceLines(const std::vector<std::uint8_t>& bytes,
                                            std::vector<std::string>& faults) {
  std::vector<std::string> lines;
  std::string text(bytes.begin(), bytes.end());
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      faults.push_back("the last line has no CR LF");
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The statements of a line, split at colons, without its comment and with its strings emptied ("").
inline std::vector<std::string> Statements(const std::string& line) {
  std::vector<std::string> statements;
  std::string statement;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted && c != '"') continue;
    if (!quoted && c == '\'') break;
    if (!quoted && c == ':') {
      statements.push_back(statement);
      statement.clear();
      continue;
    }
    statement += c;
  }
  statements.push_back(statement);
  for (std::string& s : statements) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
  }
  statements.erase(std::remove(statements.begin(), statements.end(), std::string()), statements.end());
  return statements;
}

inline std::vector<std::string> QuickBasicFaults(const std::vector<std::uint8_t>& bytes) {
  // The statements the sources use, every one of QuickBASIC 4.5.
  static const std::set<std::string> kStatements = {
      "REM",     "SCREEN", "DIM", "RESTORE", "FOR",  "NEXT", "READ",  "IF",   "PUT", "DATA",
      "PALETTE", "OUT",    "DEF", "BLOAD",   "OPEN", "GET",  "CLOSE", "LINE", "CLS", "END"};
  static const std::set<std::string> kMetacommands = {"$DYNAMIC", "$STATIC", "$INCLUDE"};
  static const std::regex kWord("[A-Za-z_][A-Za-z0-9_.]*[%&!#$]?");
  static const std::regex kNumber("&H[0-9A-F]{1,4}|[0-9]+");
  std::vector<std::string> faults;
  std::set<std::string> labels;
  std::vector<std::string> restored;
  std::map<std::string, int> loops;
  const std::vector<std::string> lines = SourceLines(bytes, faults);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const std::string where = "line " + std::to_string(n + 1) + ": ";
    if (line.size() > 255) faults.push_back(where + "longer than 255 characters");
    for (const char c : line) {
      if (c < ' ' || c > '~') faults.push_back(where + "a character QuickBASIC's editor does not show");
    }
    std::smatch meta;
    static const std::regex kMeta("^(REM |' ?)(\\$[A-Z]+)");
    if (std::regex_search(line, meta, kMeta) && !kMetacommands.count(meta[2])) {
      faults.push_back(where + "metacommand " + meta[2].str());
    }
    static const std::regex kLabel("^([A-Za-z][A-Za-z0-9]*):$");
    std::smatch label;
    if (std::regex_match(line, label, kLabel)) {
      if (!labels.insert(label[1]).second) faults.push_back(where + "label " + label[1].str() + " twice");
      if (label[1].length() > 40) faults.push_back(where + "a label longer than 40");
      continue;
    }
    for (const std::string& statement : Statements(line)) {
      std::smatch first;
      std::regex_search(statement, first, kWord);
      std::string keyword = first.str();
      std::transform(keyword.begin(), keyword.end(), keyword.begin(), ::toupper);
      if (keyword == "DATA") {
        std::string items = statement.substr(4);
        std::size_t start = 0;
        while (start <= items.size()) {
          std::size_t comma = items.find(',', start);
          if (comma == std::string::npos) comma = items.size();
          std::string item = items.substr(start, comma - start);
          item.erase(0, item.find_first_not_of(' '));
          if (!std::regex_match(item, kNumber)) faults.push_back(where + "DATA item '" + item + "'");
          start = comma + 1;
        }
        continue;
      }
      const bool assignment = statement.find('=') != std::string::npos && !kStatements.count(keyword) &&
                              statement.find(" = ") != std::string::npos;
      if (!assignment && !kStatements.count(keyword)) faults.push_back(where + "statement " + keyword);
      for (auto word = std::sregex_iterator(statement.begin(), statement.end(), kWord);
           word != std::sregex_iterator(); ++word) {
        const std::string name = word->str();
        if (name.front() == '_' || name.find('_') != std::string::npos)
          faults.push_back(where + "QB64's " + name);
        if (name.size() > 41) faults.push_back(where + "a name longer than 40: " + name);
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        if (upper.starts_with("FN")) faults.push_back(where + "a name starting with FN: " + name);
        if (name.find('.') != std::string::npos) faults.push_back(where + "a name with a period: " + name);
      }
      std::smatch target;
      static const std::regex kRestore("^RESTORE ([A-Za-z0-9]+)$");
      if (std::regex_match(statement, target, kRestore)) restored.push_back(target[1]);
      static const std::regex kFor("^FOR ([a-z]%) = ");
      static const std::regex kNext("^NEXT ([a-z]%)$");
      if (std::regex_search(statement, target, kFor)) ++loops[target[1]];
      if (std::regex_match(statement, target, kNext)) --loops[target[1]];
    }
  }
  for (const std::string& name : restored) {
    if (!labels.count(name)) faults.push_back("RESTORE " + name + " has no label");
  }
  for (const auto& [variable, open] : loops) {
    if (open != 0) faults.push_back("FOR " + variable + " and NEXT " + variable + " do not pair");
  }
  return faults;
}

}  // namespace tintor::testing
