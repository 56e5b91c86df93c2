// Reading and writing the network game's lines. Every check on what a peer
// sends that needs no knowledge of the game so far is made here: the words,
// their count, every number's range, every cell's place and character.
#include "tarnowen/net/messages.h"

#include <cstring>

namespace net {

namespace {

// Ties a kind to its word on the line. The one table serves both parse_message and format_message,
// so a new kind needs an entry here to be read or written.
struct KindName {
   MsgKind kind;
   const char *word;
};

constexpr KindName kind_names[] = {
   {MsgKind::HELLO, "HELLO"},   {MsgKind::WELCOME, "WELCOME"}, {MsgKind::GAME, "GAME"},
   {MsgKind::STATE, "STATE"},   {MsgKind::MOVE, "MOVE"},       {MsgKind::MOVED, "MOVED"},
   {MsgKind::REVEAL, "REVEAL"}, {MsgKind::AGAIN, "AGAIN"},     {MsgKind::PING, "PING"},
   {MsgKind::BYE, "BYE"},
};

struct ReasonName {
   ByeReason reason;
   const char *word;
};

// OTHER has no entry: it is what an unknown word is read as, and format_message writes it as
// \"fault\".
constexpr ReasonName reason_names[] = {
   {ByeReason::LEFT, "left"},
   {ByeReason::VERSION, "version"},
   {ByeReason::BUSY, "busy"},
   {ByeReason::FAULT, "fault"},
};

// The longest word of a BYE's reason that is read (a later version's new
// word is read as OTHER).
constexpr std::size_t MAX_REASON_WORD = 16;

// A kind missing from the table gives \"?\", which parse_message would refuse as no known word.
const char *kind_word(MsgKind kind)
{
   for (const KindName &k : kind_names)
      if (k.kind == kind)
         return k.word;
   return "?";
}

// Always returns false, so a check can set its reason and give up in one return statement.
bool fail(std::string &why, const std::string &what)
{
   why = "the other copy sent " + what;
   return false;
}

// Puts the kind's word into the reason, as in \"the other copy sent a MOVE with a cell off the
// board\".
bool fail_field(std::string &why, MsgKind kind, const char *what)
{
   return fail(why, std::string("a ") + kind_word(kind) + " " + what);
}

// Splits at single spaces; the MOST_WORDS-th word takes the rest of the line
// as it stands. Empty words (two spaces in a row, a space at either end)
// make the line malformed.
bool split_words(const std::string &text, std::vector<std::string> &words, std::size_t most_words)
{
   words.clear();
   std::size_t start = 0;
   while (true) {
      // With 0 for MOST_WORDS this is never true and the line is split to its end. With 6, five
      // words are split off and the sixth keeps its spaces.
      if (words.size() + 1 == most_words) {
         if (start == text.size())
            return false;
         words.push_back(text.substr(start));
         return true;
      }
      std::size_t space = text.find(' ', start);
      std::size_t end = space == std::string::npos ? text.size() : space;
      // Catches an empty word. In \"MOVE 3 \" the last start equals the line's size, so end equals
      // start and the line is refused.
      if (end == start)
         return false;
      words.push_back(text.substr(start, end - start));
      if (space == std::string::npos)
         return true;
      start = space + 1;
   }
}

bool is_printable_ascii(const std::string &text)
{
   for (unsigned char ch : text)
      if (ch < 0x20 || ch > 0x7e)
         return false;
   return true;
}

// A decimal number from LO to HI, without sign or leading zeros.
bool read_number(const std::string &word, int lo, int hi, int &out)
{
   // Nine digits at most, so the largest value, 999999999, fits a 32-bit int and the sum below
   // cannot overflow. The range is checked afterwards.
   if (word.empty() || word.size() > 9)
      return false;
   // \"0\" passes, \"07\" does not, so each number has one spelling.
   if (word.size() > 1 && word[0] == '0')
      return false;
   int value = 0;
   for (char ch : word) {
      if (ch < '0' || ch > '9')
         return false;
      value = value * 10 + (ch - '0');
   }
   if (value < lo || value > hi)
      return false;
   out = value;
   return true;
}

// The length must be exact, two digits a byte, so a token, salt or commitment cut short or too
// long is refused before it is decoded.
bool read_hex_bytes(const std::string &word, std::size_t bytes, std::string &out)
{
   return word.size() == 2 * bytes && from_hex(word, out);
}

// Only lower case counts, as to_hex and format_message write it; a capital gives -1.
int hex_digit(char ch)
{
   if (ch >= '0' && ch <= '9')
      return ch - '0';
   if (ch >= 'a' && ch <= 'f')
      return ch - 'a' + 10;
   return -1;
}

// A view may hold covered cells and flags of either seat; a layout holds only mines and numbers,
// since nothing in it is hidden.
bool is_view_char(char ch) { return ch == SHOWN_COVERED || ch == SHOWN_FLAG_0 || ch == SHOWN_FLAG_1 || is_shown_number(ch); }
bool is_layout_char(char ch) { return ch == LAYOUT_MINE || is_shown_number(ch); }

// True for an empty text, so callers check the length as well.
bool all_of(const std::string &text, bool (*good)(char))
{
   for (char ch : text)
      if (!good(ch))
         return false;
   return true;
}

// The length of the UTF-8 sequence LEAD starts, or 0 when it starts none.
int utf8_length(unsigned char lead)
{
   if (lead < 0x80)
      return 1;
   if (lead >= 0xc2 && lead <= 0xdf)
      return 2;
   if (lead >= 0xe0 && lead <= 0xef)
      return 3;
   if (lead >= 0xf0 && lead <= 0xf4)
      return 4;
   return 0;
}

// Reads as far as the version first and needs only three words for that, because a hello of
// another version may stop there.
bool parse_hello(const std::vector<std::string> &words, Message &out, std::string &why)
{
   if (words.size() < 3 || words[1] != GAME_WORD)
      return fail(why, "a HELLO that is not Tarnowen's");
   if (!read_number(words[2], 1, MAX_VERSION, out.version))
      return fail(why, "a HELLO without a version");
   // This counts as success: the message is returned with its version, so a difference of version
   // can be told from a malformed line. The fields left unread are set to plain values.
   if (out.version != PROTOCOL_VERSION) {
      // Read no further: a later version may say more, or differently.
      out.role = Role::HOST;
      out.token.clear();
      out.name.clear();
      return true;
   }
   if (words.size() < 6)
      return fail(why, "a HELLO without a name");
   if (words[3] == "host")
      out.role = Role::HOST;
   else if (words[3] == "guest")
      out.role = Role::GUEST;
   else
      return fail(why, "a HELLO that names neither host nor guest");
   // A dash stands for no token, as the line has no empty words. Only a guest may bring one, so a
   // host's hello must have the dash.
   if (words[4] == "-")
      out.token.clear();
   else if (out.role != Role::GUEST || !read_hex_bytes(words[4], TOKEN_BYTES, out.token))
      return fail(why, "a HELLO with a bad token");
   // The name may come out shorter than it was sent, since checked_name cuts it to what fits.
   if (!checked_name(words[5], out.name))
      return fail(why, "a HELLO with a name that cannot be shown");
   return true;
}

// MOVED's cells: three characters each, the row and the column as one
// hexadecimal digit each and the cell as it is now shown.
bool parse_cells(const std::string &word, Message &out, std::string &why)
{
   // No more cells than the board has, and at least one, since a move always shows the pressed
   // cell.
   if (word.empty() || word.size() % 3 != 0 || word.size() / 3 > static_cast<std::size_t>(CELLS))
      return fail_field(why, MsgKind::MOVED, "with a bad list of cells");
   bool seen[CELLS] = {};
   bool pressed_listed = false;
   out.cells.clear();
   for (std::size_t i = 0; i < word.size(); i += 3) {
      int r = hex_digit(word[i]);
      int c = hex_digit(word[i + 1]);
      char shown = word[i + 2];
      // A covered cell is refused as well: MOVED lists only what a move has made visible.
      if (r < 0 || c < 0 || (!is_shown_number(shown) && flag_seat(shown) < 0))
         return fail_field(why, MsgKind::MOVED, "with a bad cell");
      if (seen[r * BOARD_SIZE + c])
         return fail_field(why, MsgKind::MOVED, "that shows a cell twice");
      seen[r * BOARD_SIZE + c] = true;
      if (r == out.row && c == out.column)
         pressed_listed = true;
      out.cells.push_back({r, c, shown});
   }
   // A list may hold many cells in any order, but the pressed one must be among them.
   if (!pressed_listed)
      return fail_field(why, MsgKind::MOVED, "that does not show the pressed cell");
   return true;
}

// Reads the words after the kind, where w[0] is the kind itself. The word count is tested first in
// each condition, so the later tests never index past the end of W.
bool parse_fields(MsgKind kind, const std::vector<std::string> &w, Message &out, std::string &why)
{
   const int board_last = BOARD_SIZE - 1;
   switch (kind) {
   case MsgKind::HELLO:
      return false;  // read by parse_hello
   case MsgKind::WELCOME:
      if (w.size() != 2 || !read_hex_bytes(w[1], TOKEN_BYTES, out.token))
         return fail_field(why, kind, "with a bad token");
      return true;
   case MsgKind::GAME:
      if (w.size() != 4 || !read_number(w[1], 1, MAX_GAME_NUMBER, out.game) ||
          !read_number(w[2], 0, 1, out.first) ||
          !read_hex_bytes(w[3], COMMITMENT_BYTES, out.commitment))
         return fail_field(why, kind, "with bad fields");
      return true;
   case MsgKind::STATE:
      // The board must have one character for each cell, so whoever reads the view can index it by
      // row * BOARD_SIZE + column.
      if (w.size() != 3 || !read_number(w[1], 0, 1, out.turn) || w[2].size() != CELLS ||
          !all_of(w[2], is_view_char))
         return fail_field(why, kind, "with a bad board");
      out.view = w[2];
      return true;
   case MsgKind::MOVE:
      if (w.size() != 3 || !read_number(w[1], 0, board_last, out.row) ||
          !read_number(w[2], 0, board_last, out.column))
         return fail_field(why, kind, "with a cell off the board");
      return true;
   case MsgKind::MOVED:
      if (w.size() != 4 || !read_number(w[1], 0, board_last, out.row) ||
          !read_number(w[2], 0, board_last, out.column))
         return fail_field(why, kind, "with a cell off the board");
      return parse_cells(w[3], out, why);
   case MsgKind::REVEAL:
      if (w.size() != 3 || !read_hex_bytes(w[1], SALT_BYTES, out.salt) || w[2].size() != CELLS ||
          !all_of(w[2], is_layout_char))
         return fail_field(why, kind, "with a bad board");
      out.layout = w[2];
      return true;
   case MsgKind::AGAIN:
   case MsgKind::PING:
      if (w.size() != 1)
         return fail_field(why, kind, "with words after it");
      return true;
   case MsgKind::BYE:
      if (w.size() != 2 || w[1].size() > MAX_REASON_WORD)
         return fail_field(why, kind, "without a reason");
      // Set before the search, so a word that matches nothing leaves OTHER in place and the
      // goodbye is still accepted.
      out.reason = ByeReason::OTHER;
      for (const ReasonName &r : reason_names)
         if (w[1] == r.word)
            out.reason = r.reason;
      return true;
   }
   // Reached only by a value that is none of the named kinds.
   return false;
}

}  // namespace

// Any seat but 0 gets seat 1's flag; flag_seat is the way back.
char shown_flag(int seat) { return seat == 0 ? SHOWN_FLAG_0 : SHOWN_FLAG_1; }

// Gives -1 for any character that is not a flag, which parse_cells uses to tell flags from the
// rest.
int flag_seat(char shown)
{
   if (shown == SHOWN_FLAG_0)
      return 0;
   if (shown == SHOWN_FLAG_1)
      return 1;
   return -1;
}

// A cell has at most eight neighbours, so 8 is the highest number that can be shown.
bool is_shown_number(char shown) { return shown >= '0' && shown <= '8'; }

// Turns one line into a message, or sets WHY and returns false. It works on a message of its own
// and moves it to OUT at the very end, so a refused line leaves OUT as it was.
bool parse_message(const std::string &line, Message &out, std::string &why)
{
   // The name of a HELLO is the only place where other bytes may stand, so
   // the words before it are checked apart.
   const std::string word = line.substr(0, line.find(' '));
   const KindName *found = nullptr;
   for (const KindName &k : kind_names)
      if (word == k.word)
         found = &k;
   if (!found)
      return fail(why, "a line that is not a Tarnowen message");
   Message msg;
   msg.kind = found->kind;
   // A HELLO's name is the rest of the line, spaces and all.
   std::vector<std::string> words;
   if (!split_words(line, words, msg.kind == MsgKind::HELLO ? 6 : 0))
      return fail(why, std::string("a ") + found->word + " with words out of place");
   if (msg.kind == MsgKind::HELLO) {
      // The first five words must be plain text. The sixth, the name, may hold UTF-8 and is left
      // to checked_name.
      for (std::size_t i = 0; i < words.size() && i < 5; i++)
         if (!is_printable_ascii(words[i]))
            return fail(why, "a HELLO that is not Tarnowen's");
      if (!parse_hello(words, msg, why))
         return false;
   } else {
      if (!is_printable_ascii(line))
         return fail(why, std::string("a ") + found->word + " with bytes that are not text");
      if (!parse_fields(msg.kind, words, msg, why))
         return false;
   }
   out = std::move(msg);
   return true;
}

// The counterpart of parse_message. It checks nothing, so the caller must have filled the fields
// of the message's kind with values the reader will take.
std::string format_message(const Message &msg)
{
   std::string line = kind_word(msg.kind);
   auto add = [&line](const std::string &word) {
      line += ' ';
      line += word;
   };
   switch (msg.kind) {
   case MsgKind::HELLO:
      add(GAME_WORD);
      add(std::to_string(msg.version));
      // A hello that bears another version ends after the number, which is all parse_hello reads
      // of it.
      if (msg.version != PROTOCOL_VERSION)
         break;
      add(msg.role == Role::HOST ? "host" : "guest");
      add(msg.token.empty() ? "-" : to_hex(msg.token));
      add(msg.name);
      break;
   case MsgKind::WELCOME:
      add(to_hex(msg.token));
      break;
   case MsgKind::GAME:
      add(std::to_string(msg.game));
      add(std::to_string(msg.first));
      add(to_hex(msg.commitment));
      break;
   case MsgKind::STATE:
      add(std::to_string(msg.turn));
      add(msg.view);
      break;
   case MsgKind::MOVE:
      add(std::to_string(msg.row));
      add(std::to_string(msg.column));
      break;
   case MsgKind::MOVED: {
      add(std::to_string(msg.row));
      add(std::to_string(msg.column));
      static const char digits[] = "0123456789abcdef";
      std::string cells;
      // Three characters a cell, in the form parse_cells reads. The mask keeps the index within
      // the sixteen digits.
      for (const ShownCell &cell : msg.cells) {
         cells += digits[cell.row & 15];
         cells += digits[cell.column & 15];
         cells += cell.shown;
      }
      add(cells);
      break;
   }
   case MsgKind::REVEAL:
      add(to_hex(msg.salt));
      add(msg.layout);
      break;
   case MsgKind::AGAIN:
   case MsgKind::PING:
      break;
   case MsgKind::BYE: {
      // Stays as it is when the reason has no word of its own, so a BYE always carries one and is
      // not refused for lacking it.
      const char *word = "fault";
      for (const ReasonName &r : reason_names)
         if (r.reason == msg.reason)
            word = r.word;
      add(word);
      break;
   }
   }
   return line;
}

// An empty token is written as a dash. The version is not set here and keeps the value a new
// Message has.
Message hello_message(Role role, const std::string &name, const std::string &token)
{
   Message msg;
   msg.kind = MsgKind::HELLO;
   msg.role = role;
   msg.name = name;
   msg.token = token;
   return msg;
}

Message move_message(int row, int column)
{
   Message msg;
   msg.kind = MsgKind::MOVE;
   msg.row = row;
   msg.column = column;
   return msg;
}

Message bye_message(ByeReason reason)
{
   Message msg;
   msg.kind = MsgKind::BYE;
   msg.reason = reason;
   return msg;
}

// For kinds whose word is the whole line, such as AGAIN; other kinds would go out with their
// fields unset.
Message simple_message(MsgKind kind)
{
   Message msg;
   msg.kind = kind;
   return msg;
}

// Checks the whole name as UTF-8, even the part that will be cut off, and keeps as many whole
// characters as fit in LIMIT bytes. With a limit of 10, nine letters and a two-byte character
// would end at byte 11, so only the nine letters are kept.
bool checked_name(const std::string &name, std::string &out)
{
   const std::size_t limit = PLAYER_NAME_SIZE - 1;
   std::size_t kept = 0;  // bytes of whole characters that fit
   for (std::size_t i = 0; i < name.size();) {
      unsigned char lead = static_cast<unsigned char>(name[i]);
      int length = utf8_length(lead);
      // Refuses a byte that starts no character, and a last character whose bytes run past the
      // end, before they are read.
      if (length == 0 || i + length > name.size())
         return false;
      // Every byte after the lead must have 10 as its top two bits.
      for (int k = 1; k < length; k++)
         if ((static_cast<unsigned char>(name[i + k]) & 0xc0) != 0x80)
            return false;
      // No overlong forms, surrogates or code points past U+10FFFF.
      unsigned char second = length > 1 ? static_cast<unsigned char>(name[i + 1]) : 0;
      if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
          (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90))
         return false;
      // Control characters and DEL are refused; a space, 0x20, is allowed.
      if (length == 1 && (lead < 0x20 || lead == 0x7f))
         return false;
      // C1 controls, U+0080 to U+009F.
      if (lead == 0xc2 && second < 0xa0)
         return false;
      i += length;
      if (i <= limit)
         kept = i;
   }
   // Nothing kept means that the name was empty or that its first character alone is over the
   // limit.
   if (kept == 0)
      return false;
   out = name.substr(0, kept);
   return true;
}

std::string to_hex(const std::string &bytes)
{
   static const char digits[] = "0123456789abcdef";
   std::string hex;
   hex.reserve(bytes.size() * 2);
   // Read as unsigned, since a byte from 0x80 up could otherwise be negative and b >> 4 would
   // index before the digits. 0x3f becomes \"3f\".
   for (unsigned char b : bytes) {
      hex += digits[b >> 4];
      hex += digits[b & 15];
   }
   return hex;
}

// Undoes to_hex. BYTES is written only when every pair was good, and an empty text gives empty
// bytes.
bool from_hex(const std::string &hex, std::string &bytes)
{
   if (hex.size() % 2 != 0)
      return false;
   std::string result;
   result.reserve(hex.size() / 2);
   for (std::size_t i = 0; i < hex.size(); i += 2) {
      int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
      if (hi < 0 || lo < 0)
         return false;
      result += static_cast<char>(hi * 16 + lo);
   }
   bytes = std::move(result);
   return true;
}

}  // namespace net
