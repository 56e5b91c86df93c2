// The engine program's commands and their answers.
#include "tarnowen/engine/protocol.h"

#include <vector>

namespace {

// Turns each input line into one answer, with the session as the only memory between lines. The
// loop reads a line, the dispatcher splits it into words, and the first word picks the handler,
// which checks its own word count. "level" and "position" fill the session and "go" decides from
// it, so a position must be accepted before "go". The caller must set the session's level
// beforehand, as that pointer has no default. "go" leaves the position in place, so it can be
// asked again.
std::vector<std::string> words_of(const std::string &line)
{
   std::vector<std::string> words;
   std::string word;
   for (char c : line) {
      if (c == ' ' || c == '\t') {
         // Blanks in a row, or at either end, give no empty words.
         if (!word.empty())
            words.push_back(word);
         word.clear();
      } else {
         word += c;
      }
   }
   if (!word.empty())
      words.push_back(word);
   return words;
}

EngineAnswer error(const std::string &reason) { return {"error " + reason}; }

EngineAnswer choose_level(EngineSession &session, const std::vector<std::string> &words)
{
   if (words.size() != 2)
      return error("level takes one name");
   const ComputerLevel *level = find_level(words[1]);
   // An unknown name leaves the earlier level in force.
   if (!level)
      return error("unknown level " + words[1]);
   session.level = level;
   return {"ok"};
}

EngineAnswer take_position(EngineSession &session, const std::vector<std::string> &words)
{
   // A refused position leaves the old board in the session, so this flag is what keeps "go" from
   // using it.
   session.has_position = false;
   if (words.size() != 5)
      return error("position takes T B R CELLS");
   const std::string fault = parse_position(words[1], words[2], words[3], words[4], &session.position);
   if (!fault.empty())
      return error(fault);
   session.has_position = true;
   return {"ok"};
}

EngineAnswer go(EngineSession &session, const std::vector<std::string> &words)
{
   if (words.size() != 1)
      return error("go takes nothing");
   if (!session.has_position)
      return error("no position yet");
   int column = 0, row = 0;
   std::string why;
   if (!session.level->choose(session.position, session.rng, &column, &row, &why))
      return error(why);
   return {"move " + std::to_string(column) + " " + std::to_string(row)};
}

}  // namespace

EngineAnswer answer_command(EngineSession &session, const std::string &line)
{
   // Measured before the carriage return is taken off, so that byte counts towards the limit.
   if (line.size() > LONGEST_COMMAND)
      return error("the line is longer than 1024 bytes");
   std::string text = line;
   if (!text.empty() && text.back() == '\r')
      text.pop_back();
   const std::vector<std::string> words = words_of(text);
   if (words.empty())
      return error("empty line");
   const std::string &command = words[0];
   if (command == "level")
      return choose_level(session, words);
   if (command == "position")
      return take_position(session, words);
   if (command == "go")
      return go(session, words);
   if (command == "quit") {
      if (words.size() != 1)
         return error("quit takes nothing");
      EngineAnswer answer;
      answer.quit = true;
      return answer;
   }
   return error("unknown command " + command);
}

bool read_command(std::FILE *in, std::string *line)
{
   line->clear();
   // An int, so that EOF stays distinct from every byte value.
   int c;
   bool read_any = false;
   while ((c = std::fgetc(in)) != EOF) {
      read_any = true;
      if (c == '\n')
         return true;
      // Keeps one byte over the limit: a line of 2000 bytes comes back as 1025 and is refused,
      // where a cut at 1024 would let it pass as a shorter command.
      if (line->size() <= LONGEST_COMMAND)
         *line += static_cast<char>(c);
   }
   // A last line without a line end still counts as a command.
   return read_any;
}

int run_protocol(EngineSession &session, std::FILE *in, std::FILE *out)
{
   std::string line;
   while (read_command(in, &line)) {
      const EngineAnswer answer = answer_command(session, line);
      if (answer.quit)
         break;
      std::fprintf(out, "%s\n", answer.line.c_str());
      // Output to a pipe is normally buffered, and the other side would wait for an answer still
      // held here.
      std::fflush(out);
   }
   return 0;
}
