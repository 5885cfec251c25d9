// The built-in functions of the subset: names, argument counts and which arguments are
// references; and the built-in constants.
#include "host/ctrl/Builtins.hxx"

namespace host::ctrl {
namespace {

// Looks up built-in functions and constants by exact, case-sensitive name in fixed tables, scanned
// from the top. The function tables expand from the same macro lists as the Builtin enum, so a row
// added there gets its id and its limits together. findBuiltin hands out a row, whose reference
// code isRefArgument reads for one argument of a call; builtinConstant rewrites an expression into
// a literal instead.
const BuiltinInfo kBuiltins[] = {
#define TARVO_CTRL_ROW(name, id, least, most, refs) {name, Builtin::id, least, most, refs},
    TARVO_CTRL_BUILTINS(TARVO_CTRL_ROW)
#undef TARVO_CTRL_ROW
};

// Kept apart so that findBuiltin can hide these names from ordinary scripts; the ids share one
// enum with kBuiltins, so no id may stand in both lists.
const BuiltinInfo kTestBuiltins[] = {
#define TARVO_CTRL_ROW(name, id, least, most, refs) {name, Builtin::id, least, most, refs},
    TARVO_CTRL_TEST_BUILTINS(TARVO_CTRL_ROW)
#undef TARVO_CTRL_ROW
};

struct IntConstant {
    const char* name;
    // For DPSUB names a bit mask: DPSUB_DP_EL is 2 | 4 = 6.
    std::int32_t value;
};

// Priorities and types of errors (ours: numbered in the order the platform lists them), and
// the parts of a datapoint name that dpSubStr keeps.
const IntConstant kIntConstants[] = {
    {"PRIO_FATAL", 0},
    {"PRIO_SEVERE", 1},
    {"PRIO_WARNING", 2},
    {"PRIO_INFO", 3},
    {"ERR_IMPL", 0},
    {"ERR_PARAM", 1},
    {"ERR_SYSTEM", 2},
    {"ERR_CONTROL", 3},
    {"ERR_REDUNDANCY", 4},
    {"DPSUB_SYS", kSubSys},
    {"DPSUB_DP", kSubDp},
    {"DPSUB_DP_EL", kSubDp | kSubEl},
    {"DPSUB_SYS_DP", kSubSys | kSubDp},
    {"DPSUB_SYS_DP_EL", kSubSys | kSubDp | kSubEl},
    {"DPSUB_CONF", kSubConf},
    {"DPSUB_CONF_DET", kSubConf | kSubDet},
    {"DPSUB_CONF_DET_ATT", kSubConf | kSubDet | kSubAtt},
    {"DPSUB_DP_EL_CONF", kSubDp | kSubEl | kSubConf},
    {"DPSUB_DP_EL_CONF_DET", kSubDp | kSubEl | kSubConf | kSubDet},
    {"DPSUB_DP_EL_CONF_DET_ATT", kSubDp | kSubEl | kSubConf | kSubDet | kSubAtt},
    {"DPSUB_SYS_DP_EL_CONF", kSubSys | kSubDp | kSubEl | kSubConf},
    {"DPSUB_SYS_DP_EL_CONF_DET", kSubSys | kSubDp | kSubEl | kSubConf | kSubDet},
    {"DPSUB_SYS_DP_EL_CONF_DET_ATT", kSubSys | kSubDp | kSubEl | kSubConf | kSubDet | kSubAtt},
    {"DPSUB_ALL", kSubSys | kSubDp | kSubEl | kSubConf | kSubDet | kSubAtt},
};

struct TextConstant {
    const char* name;
    const char* value;
};

// The folders of a project, as getPath takes them.
const TextConstant kTextConstants[] = {
    {"SCRIPTS_REL_PATH", "scripts/"}, {"LIBS_REL_PATH", "scripts/libs/"},
    {"CONFIG_REL_PATH", "config/"},   {"DATA_REL_PATH", "data/"},
    {"LOG_REL_PATH", "log/"},
};

}  // namespace

// The row returned lives in a constant table, so the caller may keep the pointer and must not free
// it.
const BuiltinInfo* findBuiltin(const std::string& name, bool tests) {
    for (const BuiltinInfo& b : kBuiltins) {
        if (name == b.name)
            return &b;
    }
    for (const BuiltinInfo& b : kTestBuiltins) {
        if (tests && name == b.name)
            return &b;
    }
    return nullptr;
}

bool isRefArgument(const BuiltinInfo& b, std::size_t i, const Expr& arg) {
    switch (b.refs) {
        case '1':
            return i == 0;
        case '2':
            // Counting from 0, dpGet's arguments 1, 3, 5 are references and 0, 2, 4 are values.
            return i % 2 == 1;
        case 'r':
            return i >= 1;
        case 'v': {
            const Expr* root = &arg;
            // Strips the indexes, so x[1][2] counts as the variable x, while a literal or a call
            // result in first place is passed as a value.
            while (root->kind == ExprKind::Index)
                root = root->kids[0].get();
            return i == 0 && root->kind == ExprKind::Var;
        }
        default:
            return false;
    }
}

// Sets only the kind and the value, and leaves literal untouched when it returns false.
bool builtinConstant(const std::string& name, Expr& literal) {
    for (const IntConstant& c : kIntConstants) {
        if (name == c.name) {
            literal.kind = ExprKind::Int;
            literal.ival = c.value;
            return true;
        }
    }
    for (const TextConstant& c : kTextConstants) {
        if (name == c.name) {
            literal.kind = ExprKind::String;
            // name may refer to literal.name itself, as it is not read again after this write.
            literal.name = c.value;
            return true;
        }
    }
    return false;
}

}  // namespace host::ctrl
