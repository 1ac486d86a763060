// Compiled form of an expression: a flat postfix program for a stack machine whose top value
// lives in a register. Internal to the evaluator.
#pragma once

#include "platform/expr/expr.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelk::expr::detail {

// Suffix K: the operand is a constant, V: a bound variable, A: a parameter. The R forms take
// the operand as their left side (k - top, k / top). Jump: pc += n. JumpIfFalse pops the
// condition and jumps when it is false. AndJump: false jumps keeping it as the result, true pops
// it and goes on; OrJump the same for true. Min and Max take n values, Call runs the program
// function f with n arguments.
enum class Op : std::uint8_t {
    End,
    PushK,
    PushV,
    PushA,
    AddK,
    AddV,
    AddA,
    SubK,
    SubV,
    SubA,
    RsubK,
    RsubV,
    RsubA,
    MulK,
    MulV,
    MulA,
    DivK,
    DivV,
    DivA,
    RdivK,
    RdivV,
    RdivA,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Pow,
    PowK,
    Square,
    Neg,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Not,
    Jump,
    JumpIfFalse,
    AndJump,
    OrJump,
    Abs,
    Int,
    Round,
    Sqrt,
    Exp,
    Log,
    Log10,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Atn2,
    Min,
    Max,
    Sign,
    Ceiling,
    Floor,
    Call,
};

struct Instruction {
    Op op = Op::End;
    std::int32_t n = 0; // parameter index, jump offset or argument count
    union {
        double k = 0;
        const double* p;
        const Definition* f;
    };
};

// Why an evaluation stopped.
enum class Fault : std::uint8_t {
    None,
    DivisionByZero,
    Overflow,
    LogDomain,
    Log10Domain,
    SqrtDomain,
    AsinDomain,
    AcosDomain,
    FractionalPower,
    Function, // message set by the program function
};

const char* fault_message(Fault fault);

struct Program {
    std::string text;
    std::vector<Instruction> code; // ends with End when compiled
    std::string error;             // compile error
    int error_position = 0;
    int parameters = 0;
    bool logical = false;
    int max_depth = 0;  // values pending at once
    bool block = false; // columns may run a block at a time
};

// Runs the program over a block of at most kBlock column values (`column`: the parameter; the
// variables of `bound` read their own values), for programs without jumps or calls that need
// at most kBlockDepth values. False when any value might have faulted: the caller then runs that
// block value by value, which gives the exact faults.
inline constexpr std::size_t kBlock = 128;
inline constexpr int kBlockDepth = 8;
// A bound variable that takes a value of its own for each value of the block.
struct BlockColumn {
    const double* variable = nullptr;
    const double* values = nullptr; // from the block's first value on
};
inline constexpr std::size_t kBlockColumns = 8;
bool block_eligible(const Program& program);
bool run_block(const Instruction* pc, const double* column, std::span<const BlockColumn> bound,
               std::size_t count, double* results);

// Runs code from `pc` up to its End. `args` holds the parameters; `message` receives a program
// function's error text. Does not guard the call depth.
Fault run(const Instruction* pc, const double* args, double& result, std::string& message);

} // namespace zelk::expr::detail
