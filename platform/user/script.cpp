// Scripts of the simulated user: reading them, and playing them one batch per wake-up.
#include "sim/script.h"

#include <cerrno>
#include <cstdlib>

#include "sim/desktop.h"

namespace sim {

namespace {

// Splits a line into words; a quoted word may hold blanks and the escapes \" and \\.
bool Words(std::string_view line, std::vector<std::string> &words, std::vector<bool> &quoted, std::string &error)
{
    // One flag is added to quoted for each word, so both lists share their indexes. An unquoted
    // word has at least one character; a quoted one may be empty.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted word only at the word's start: ab"c is one plain word. After the
        // closing quote a new word may follow without a blank, so "a"b gives the two words a and
        // b.
        if (line[i] == '"') {
            for (++i;; ++i) {
                // The loop has no condition of its own, so this check is what ends it when the
                // closing quote is absent.
                if (i >= line.size()) {
                    error = "a quoted text is not closed";
                    return false;
                }
                if (line[i] == '"')
                    break;
                // Skips the backslash, so that the character after it is taken literally and an
                // escaped quote does not end the word. Before any other character the backslash is
                // kept.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
            ++i;
            quoted.push_back(true);
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
            quoted.push_back(false);
        }
        words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

// Stops at the first error and returns with script.error set; the batches completed before it are
// still in the result. Blank lines separate batches.
Script ParseScript(std::string_view text)
{
    Script script;
    std::vector<ScriptAction> batch;
    unsigned lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the rest is then empty and the loop ends. A newline at
        // the very end does not count as another line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string error;
        if (!Words(line, words, quoted, error)) {
            script.error = where + error;
            return script;
        }
        if (words.empty()) {
            // Several blank lines in a row add no empty batch. ScriptInput::unplayed relies on
            // this when it takes a batch's first action.
            if (!batch.empty())
                script.batches.push_back(std::move(batch));
            // After the move the vector's content is unspecified, so it is emptied before reuse.
            batch.clear();
            continue;
        }
        // A comment line is skipped without ending the batch. The test for quoted comes first, as
        // a quoted word may be empty and have no first character.
        if (!quoted[0] && words[0][0] == '#')
            continue;

        ScriptAction action{};
        action.line = lineNumber;
        const std::string &verb = words[0];
        // Sets the error and hands the result back, so each caller can return at once. Callers
        // test the word count first, since the flags they check next exist only for words that are
        // there.
        const auto expect = [&](bool right, const char *usage) {
            if (!right)
                script.error = where + "expected " + usage;
            return right;
        };
        if (verb == "click") {
            if (!expect(words.size() == 2 && quoted[1], "click \"TEXT\""))
                return script;
            action.verb = ScriptAction::Verb::Click;
            action.name = words[1];
        } else if (verb == "slide") {
            if (!expect(words.size() == 3 && quoted[1], "slide \"LABEL\" LEVEL"))
                return script;
            char *rest = nullptr;
            // strtol reports overflow through errno but never resets it, so an old value would
            // look like a failure.
            errno = 0;
            const long level = std::strtol(words[2].c_str(), &rest, 10);
            // Refuses 12x, because the parse stops at the x, and 3000000000, which a 64-bit long
            // holds but a LONG does not. Whether the level suits the slider is checked only when
            // the action is played.
            if (quoted[2] || words[2].empty() || *rest != '\0' || errno != 0 || level < INT32_MIN || level > INT32_MAX) {
                script.error = where + "the level \"" + words[2] + "\" is not a whole number";
                return script;
            }
            action.verb = ScriptAction::Verb::Slide;
            action.name = words[1];
            action.level = static_cast<LONG>(level);
        } else if (verb == "choose") {
            if (!expect(words.size() == 3 && quoted[1] && quoted[2], "choose \"LABEL\" \"ENTRY\""))
                return script;
            action.verb = ScriptAction::Verb::Choose;
            action.name = words[1];
            action.entry = words[2];
        } else if (verb == "close") {
            if (!expect(words.size() == 1, "close alone"))
                return script;
            action.verb = ScriptAction::Verb::Close;
        } else {
            script.error = where + "unknown action \"" + verb + "\" (click, slide, choose or close)";
            return script;
        }
        batch.push_back(std::move(action));
    }
    // The last batch needs no blank line after it.
    if (!batch.empty())
        script.batches.push_back(std::move(batch));
    script.lines = lineNumber;
    return script;
}

ScriptInput::ScriptInput(Script script, std::string name) : script_(std::move(script)), name_(std::move(name)) {}

// Names the first action of the next batch not yet started, or gives an empty string when all have
// been started.
std::string ScriptInput::unplayed() const
{
    if (next_ >= script_.batches.size())
        return {};
    return name_ + ":" + std::to_string(script_.batches[next_].front().line) +
           ": the window had closed before this action";
}

// Plays one batch per call, and returns false once the script has run out or an action fails; the
// reason goes to Desktop::fail.
bool ScriptInput::nextBatch(Desktop &desktop)
{
    if (next_ >= script_.batches.size()) {
        desktop.fail(name_ + ": the script ends at line " + std::to_string(script_.lines) +
                     " while the window is still open");
        return false;
    }
    // The index moves on before the first action runs, so a batch that fails midway still counts
    // as started and is not played again.
    for (const ScriptAction &action : script_.batches[next_++]) {
        std::string problem;
        switch (action.verb) {
        case ScriptAction::Verb::Click: problem = desktop.click(action.name); break;
        case ScriptAction::Verb::Slide: problem = desktop.slide(action.name, action.level); break;
        case ScriptAction::Verb::Choose: problem = desktop.choose(action.name, action.entry); break;
        case ScriptAction::Verb::Close: problem = desktop.close(); break;
        }
        // The first failing action ends the batch; what the earlier ones changed or queued stays.
        if (!problem.empty()) {
            desktop.fail(name_ + ":" + std::to_string(action.line) + ": " + problem);
            return false;
        }
    }
    return true;
}

}  // namespace sim
