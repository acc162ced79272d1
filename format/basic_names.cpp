/*
 * Decides which names a BASIC program may use and makes names from free text such as a file's
 * name. IsBasicName judges a name as it stands, while BasicNames alters the wanted text to keep it
 * unlike those in taken_. That list is in capitals because BASIC does not tell hero from HERO.
 * Names chosen elsewhere must go through Take before the next Give, or Give cannot keep clear of
 * them.
 */
#include "format/basic_names.h"

#include <algorithm>
#include <iterator>

namespace tintor {

namespace {

// QuickBASIC 4.5's keywords (those ending in $ without it), which no name may be.
constexpr std::string_view kKeywords[] = {
    "ABS",      "ACCESS", "ALIAS",  "AND",    "ANY",       "APPEND",   "AS",      "ASC",    "ATN",
    "BASE",     "BEEP",   "BINARY", "BLOAD",  "BSAVE",     "BYVAL",    "CALL",    "CALLS",  "CASE",
    "CDBL",     "CDECL",  "CHAIN",  "CHDIR",  "CHR",       "CINT",     "CIRCLE",  "CLEAR",  "CLNG",
    "CLOSE",    "CLS",    "COLOR",  "COM",    "COMMAND",   "COMMON",   "CONST",   "COS",    "CSNG",
    "CSRLIN",   "CVD",    "CVDMBF", "CVI",    "CVL",       "CVS",      "CVSMBF",  "DATA",   "DATE",
    "DECLARE",  "DEF",    "DEFDBL", "DEFINT", "DEFLNG",    "DEFSNG",   "DEFSTR",  "DIM",    "DO",
    "DOUBLE",   "DRAW",   "ELSE",   "ELSEIF", "END",       "ENDIF",    "ENVIRON", "EOF",    "EQV",
    "ERASE",    "ERDEV",  "ERL",    "ERR",    "ERROR",     "EXIT",     "EXP",     "FIELD",  "FILEATTR",
    "FILES",    "FIX",    "FOR",    "FRE",    "FREEFILE",  "FUNCTION", "GET",     "GOSUB",  "GOTO",
    "HEX",      "IF",     "IMP",    "INKEY",  "INP",       "INPUT",    "INSTR",   "INT",    "INTEGER",
    "IOCTL",    "IS",     "KEY",    "KILL",   "LBOUND",    "LCASE",    "LEFT",    "LEN",    "LET",
    "LINE",     "LIST",   "LOC",    "LOCAL",  "LOCATE",    "LOCK",     "LOF",     "LOG",    "LONG",
    "LOOP",     "LPOS",   "LPRINT", "LSET",   "LTRIM",     "MID",      "MKD",     "MKDIR",  "MKDMBF",
    "MKI",      "MKL",    "MKS",    "MKSMBF", "MOD",       "NAME",     "NEXT",    "NOT",    "OCT",
    "OFF",      "ON",     "OPEN",   "OPTION", "OR",        "OUT",      "OUTPUT",  "PAINT",  "PALETTE",
    "PCOPY",    "PEEK",   "PEN",    "PLAY",   "PMAP",      "POINT",    "POKE",    "POS",    "PRESET",
    "PRINT",    "PSET",   "PUT",    "RANDOM", "RANDOMIZE", "READ",     "REDIM",   "REM",    "RESET",
    "RESTORE",  "RESUME", "RETURN", "RIGHT",  "RMDIR",     "RND",      "RSET",    "RTRIM",  "RUN",
    "SADD",     "SCREEN", "SEEK",   "SEG",    "SELECT",    "SETMEM",   "SGN",     "SHARED", "SHELL",
    "SIGNAL",   "SIN",    "SINGLE", "SLEEP",  "SOUND",     "SPACE",    "SPC",     "SQR",    "STATIC",
    "STEP",     "STICK",  "STOP",   "STR",    "STRIG",     "STRING",   "SUB",     "SWAP",   "SYSTEM",
    "TAB",      "TAN",    "THEN",   "TIME",   "TIMER",     "TO",       "TROFF",   "TRON",   "TYPE",
    "UBOUND",   "UCASE",  "UEVENT", "UNLOCK", "UNTIL",     "USING",    "VAL",     "VARPTR", "VARSEG",
    "VIEW",     "WAIT",   "WEND",   "WHILE",  "WIDTH",     "WINDOW",   "WRITE",   "XOR",    "ABSOLUTE",
    "INTERRUPT"};

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
  return upper;
}

// The list has words such as LEFT$ without their $, so Left is refused too. QuickBASIC keeps names
// that start with FN for DEF FN functions, which is why fnord counts as a keyword.
bool IsKeyword(std::string_view name) {
  const std::string upper = Upper(name);
  return std::find(std::begin(kKeywords), std::end(kKeywords), upper) != std::end(kKeywords) ||
         upper.starts_with("FN");
}

}  // namespace

bool IsBasicName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBasicNameLength || !IsLetter(name.front())) return false;
  // Stricter than QuickBASIC, which also allows a period in a name and a type sign at its end.
  if (!std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); })) return false;
  return !IsKeyword(name);
}

std::string BasicNames::Give(std::string_view wanted, std::size_t length) {
  std::string name;
  // Drops all other characters: hero-ship 2 becomes heroship2.
  for (const char c : wanted) {
    if (IsLetter(c) || IsDigit(c)) name += c;
  }
  // A BASIC name begins with a letter: 3dship becomes Pic3dship, and text with nothing usable
  // becomes Pic.
  if (name.empty() || !IsLetter(name.front())) name.insert(0, "Pic");
  if (IsKeyword(name)) name += "Pic";
  // Cut after the additions above, so that they count towards the length too.
  name.resize(std::min(name.size(), length));
  std::string given = name;
  for (int number = 2; Taken(given) || IsKeyword(given); ++number) {
    const std::string suffix = std::to_string(number);
    // The name gives way to the number. With a length of 30, a taken name of 30 letters keeps 29
    // and gets a 2; from 10 on it keeps 28.
    given = name.substr(0, std::min(name.size(), length - suffix.size())) + suffix;
  }
  // Recorded at once, so asking for the same text again gives another name: hero, then hero2, then
  // hero3.
  Take(given);
  return given;
}

// Does not look for the name first; a duplicate in the list changes nothing in what Taken finds.
void BasicNames::Take(std::string_view name) {
  taken_.push_back(Upper(name));
}

bool BasicNames::Taken(std::string_view name) const {
  return std::find(taken_.begin(), taken_.end(), Upper(name)) != taken_.end();
}

}  // namespace tintor
