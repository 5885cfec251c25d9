// A script with the libraries it names with #uses.
#include "host/ctrl/Libraries.hxx"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/ctrl/Parser.hxx"

namespace host::ctrl {
namespace {

namespace fs = std::filesystem;

// How deeply libraries may name further libraries, so that a chain of them cannot exhaust the
// stack.
constexpr int kMaxLibraryNesting = 100;

// Walks the libraries depth first: file() parses one text and calls use() for each #uses in it,
// and use() finds and reads the library and calls file() again. loaded_ is shared by the whole
// walk.
class Loader {
  public:
    Loader(Script& script, const std::string& file, const std::vector<std::string>& libPaths)
        : s_(script), libPaths_(libPaths) {
        // A bare file name has no parent path; "." then stands for the current folder.
        const fs::path dir = fs::path(file).parent_path();
        scriptDir_ = dir.empty() ? fs::path(".") : dir;
    }

    void file(int index, const std::string& text, int nesting) {
        Script part;
        std::vector<Use> uses;
        // The parser holds a reference to this element of s_.files, which use() may move when it
        // adds a file. So the parse is complete before the first library is loaded, and the
        // results wait in part.
        parseFile(part, index, s_.files[static_cast<std::size_t>(index)], text, uses);
        // Libraries come first wherever the #uses stands in the file. If the script names a and b
        // and both name c, the order is c, a, b, script.
        for (const Use& u : uses)
            use(u, nesting + 1);
        for (Function& f : part.functions)
            s_.functions.push_back(std::move(f));
        for (StmtPtr& g : part.globals)
            s_.globals.push_back(std::move(g));
    }

  private:
    void use(const Use& u, int nesting) {
        // The script is at level 0 and its own libraries at level 1, so level 100 still loads and
        // 101 is refused.
        if (nesting > kMaxLibraryNesting) {
            refuse(u.pos, "the libraries name libraries deeper than " +
                              std::to_string(kMaxLibraryNesting) + " levels");
        }
        const fs::path name(u.name);
        if (u.name.empty() || name.is_absolute())
            refuse(u.pos,
                   "#uses " + shown(u.name) + ": a library is named by its path below libs/");
        // Whole path components are compared: a/../b is refused, a..b is an ordinary name.
        for (const fs::path& part : name) {
            if (part == "..")
                refuse(u.pos,
                       "#uses " + shown(u.name) + ": a library is named by its path below libs/");
        }
        const fs::path found = find(name);
        if (found.empty()) {
            refuse(u.pos, "#uses " + shown(u.name) + ": no such library in libs/ of a --lib-path " +
                              "folder or beside the script");
        }
        std::error_code ec;
        const fs::path key = fs::weakly_canonical(found, ec);
        // The key goes in before the library is parsed, so libraries that name each other end here
        // instead of recursing. The canonical path makes two spellings of one file equal; if it
        // cannot be had, the path as found serves.
        if (!loaded_.insert(ec ? found.string() : key.string()).second)
            return;
        std::ifstream in(found, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in || !text)
            refuse(u.pos,
                   "#uses " + shown(u.name) + ": " + shown(found.string()) + " cannot be read");
        // The file gets its number and its name in the list before it is parsed, so that an error
        // in it can be traced to its name.
        const int index = static_cast<int>(s_.files.size());
        s_.files.push_back(found.string());
        file(index, text.str(), nesting);
    }

    // The first regular file of the candidates; empty when there is none.
    fs::path find(const fs::path& name) const {
        std::vector<fs::path> dirs;
        for (const std::string& d : libPaths_)
            dirs.emplace_back(d);
        dirs.push_back(scriptDir_);
        for (const fs::path& d : dirs) {
            // The suffix is appended, not exchanged: a.b is tried as a.b and then as a.b.ctl.
            // Passing ec makes a folder that cannot be looked into count as a miss instead of
            // throwing.
            for (const fs::path& candidate :
                 {d / "libs" / name, d / "libs" / fs::path(name.string() + ".ctl")}) {
                std::error_code ec;
                if (fs::is_regular_file(candidate, ec))
                    return candidate;
            }
        }
        return {};
    }

    Script& s_;
    const std::vector<std::string>& libPaths_;
    fs::path scriptDir_;
    std::set<std::string> loaded_;
};

}  // namespace

void load(Script& script, const std::string& file, const std::string& text,
          const std::vector<std::string>& libPaths) {
    script = Script{};
    script.file = file;
    script.files.push_back(file);
    Loader(script, file, libPaths).file(0, text, 0);
}

}  // namespace host::ctrl
