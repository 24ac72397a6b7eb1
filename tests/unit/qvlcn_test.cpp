// The classes and operation-code ranges of the node model: which statements
// are file statements, output statements, output carried out, and
// operations whose cut operands count as failures.
#include <gtest/gtest.h>

#include "qvlcn.h"

namespace {

struct OpCase {
    int op;
    const char *name;
    bool file;    // carried out by qvlsf
    bool output;  // counts as an output statement of the program
    bool writes;  // its executions count as output carried out
    bool oper;    // an operation statement
};

// One row per operation code of each kind and at each edge of a range.
const OpCase op_cases[] = {
    {CN2_READ, "READ", true, false, false, false},
    {CN2_WRITE, "WRITE", true, true, true, false},
    {CN2_UPDATE, "UPDATE", true, true, true, false},
    {CN2_INSERT, "INSERT", true, true, true, false},
    {CN2_DELETE, "DELETE", true, true, true, false},
    {CN2_OPEN, "OPEN", true, true, false, false},
    {CN2_CLOSE, "CLOSE", true, true, false, false},
    {CN2_SETPTR, "SETPTR", false, false, false, true},
    {CN2_MOVE, "MOVE", false, false, false, true},
    {CN2_CALL, "CALL", false, false, false, true},
    {CN2_CANCEL, "CANCEL", false, true, true, true},
    {CN2_SYSTEM, "SYSTEM", false, true, true, true},
    {CN2_JECL, "JECL", false, true, true, true},
    {CN2_PRINT, "PRINT", false, true, true, false},
    {CN2_LOG, "LOG", false, true, true, false},
    {CN2_DUMMYW, "DUMMYW", false, true, true, false},
    {CN2_DUMMYR, "DUMMYR", false, true, true, false},
};

TEST(OpRanges, EachCodeIsOfTheRightKinds) {
    for (const OpCase &c : op_cases) {
        EXPECT_EQ(is_file_op(c.op), c.file) << c.name;
        EXPECT_EQ(is_output_op(c.op), c.output) << c.name;
        EXPECT_EQ(writes_output(c.op), c.writes) << c.name;
        EXPECT_EQ(is_oper_op(c.op), c.oper) << c.name;
    }
}

TEST(OpRanges, TheRangesMeetWhereTheyShould) {
    EXPECT_TRUE(is_file_op(OP_EXEC_FIRST - 1));
    EXPECT_FALSE(is_file_op(OP_EXEC_FIRST));
    EXPECT_FALSE(is_oper_op(OP_OPER_FIRST - 1));
    EXPECT_TRUE(is_oper_op(OP_OPER_FIRST));
    EXPECT_TRUE(is_oper_op(OP_OPER_LAST));
    EXPECT_FALSE(is_oper_op(OP_OPER_LAST + 1));
    EXPECT_FALSE(is_output_op(OP_SPECIAL_FIRST - 1));
    EXPECT_TRUE(is_output_op(OP_SPECIAL_FIRST));
    EXPECT_FALSE(writes_output(OP_SPECIAL_FIRST - 1));
    EXPECT_TRUE(writes_output(OP_SPECIAL_FIRST));
}

TEST(NodeClasses, ActionsAndConditionsSplitTheClasses) {
    struct {
        int cls;
        bool action;
        bool condition;
    } const cases[] = {
        {CN1_NONE, false, false}, {CN1_NOW, true, false},    {CN1_THEN, true, false},
        {CN1_ELSE, true, false},  {CN1_IF, false, true},     {CN1_AND, false, true},
        {CN1_OR, false, true},    {CN1_THENIF, false, true}, {CN1_ELSEIF, false, true},
    };
    for (const auto &c : cases) {
        CN node = {};
        node.type1 = c.cls;
        EXPECT_EQ(is_action(&node), c.action) << "class " << c.cls;
        EXPECT_EQ(is_condition(&node), c.condition) << "class " << c.cls;
    }
}

}  // namespace
