// Parser and code generator in one pass: each rule emits its postfix code and returns where it
// starts, so constant folding and the operand-fusing peepholes can rewrite the tail in place.
// Jumps are relative, which keeps a block of code valid when it moves.
#include "platform/expr/builtins.h"
#include "platform/expr/expr.h"
#include "platform/expr/lexer.h"
#include "platform/expr/program.h"

#include <numbers>
#include <vector>

namespace zelk::expr {
namespace detail {
namespace {

// Logicals are the numbers 1.0 and 0.0 in the code, so this type is what keeps them apart from
// numbers while compiling.
enum class Type { Number, Logical };

// Describes code already emitted. The end is not stored: an operand reaches to the start of the
// next one or to the end of the code, so a caller that rewrites it must know which applies.
struct Operand {
    std::size_t start = 0; // first instruction
    std::size_t pos = 0;   // text position, for messages
    Type type = Type::Number;
    bool constant = false; // only constants and pure operations
    bool calls = false;    // contains a program function call
};

// Thrown from any depth of the parser and caught in Expression::compile. The position counts from
// 0, while the messages and error_position() count from 1.
struct CompileError {
    std::string message;
    std::size_t pos;
};

// Index of the operand form of a push: 0 constant, 1 variable, 2 parameter; -1 otherwise.
int operand_kind(Op op) {
    // The results are column numbers of kRight and kLeft in binary(), so the order here and there
    // must agree.
    switch (op) {
    case Op::PushK:
        return 0;
    case Op::PushV:
        return 1;
    case Op::PushA:
        return 2;
    default:
        return -1;
    }
}

// Recursive descent with one token of lookahead. Each rule expects token_ to be its first token
// and leaves it on the first token after its text. From loosest to tightest the rules are OR, AND,
// NOT, comparison, sum, product, sign, power and primary. An error leaves by exception, so the
// code emitted until then is incomplete and must be discarded.
class Compiler {
  public:
    Compiler(std::string_view text, const Scope& scope,
             std::initializer_list<std::string_view> parameters, std::vector<Instruction>& code)
        : text_(text), lexer_(text), scope_(scope), code_(code) {
        // Kept in lower case because parse_name() compares lower-cased names.
        for (std::string_view p : parameters)
            parameters_.push_back(lower(p));
    }

    Type compile() {
        if (text_.size() > kMaxTextLength)
            fail("Expression too long (more than " + std::to_string(kMaxTextLength) +
                     " characters)",
                 0);
        // Loads the lookahead token that the first rule expects.
        advance();
        if (token_ == Token::End) fail("Empty expression", 0);
        const Operand result = parse_or();
        // A complete expression may be followed by more text, as in "1 2", which the rules
        // themselves do not notice.
        if (token_ != Token::End) unexpected();
        // A default Instruction is an End. The block evaluator looks one instruction ahead for it,
        // so it must close the code.
        code_.push_back(Instruction{});
        return result.type;
    }

    int max_depth() const { return max_depth_; }

  private:
    // Counts one level of recursion for as long as it lives, which bounds the parser's use of the
    // C++ stack on input such as a long run of opening parentheses. When the constructor throws,
    // the destructor does not run and the count stays raised; that has no effect, as the exception
    // ends the compilation.
    class Nest {
      public:
        Nest(Compiler& c, std::size_t pos) : c_(c) {
            if (++c_.nesting_ > kMaxNesting)
                c_.fail("Expression nested too deeply (more than " + std::to_string(kMaxNesting) +
                            " levels)",
                        pos);
        }
        ~Nest() { --c_.nesting_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

      private:
        Compiler& c_;
    };

    [[noreturn]] void fail(std::string message, std::size_t pos) {
        throw CompileError{std::move(message), pos};
    }
    [[noreturn]] void syntax(std::string detail) {
        const std::size_t pos = lexer_.position();
        fail("Syntax error at position " + std::to_string(pos + 1) + ": " + detail, pos);
    }
    [[noreturn]] void unexpected() {
        if (token_ == Token::End) syntax("unexpected end of expression");
        syntax("unexpected '" + std::string(lexer_.spelling()) + "'");
    }

    void advance() {
        token_ = lexer_.next();
        if (token_ != Token::Invalid) return;
        std::string detail = lexer_.problem();
        if (detail == "unexpected character") {
            // Unsigned, so that a byte above 127 shows as a positive code: 0xE9 would give "(code
            // 233)".
            const unsigned char c = static_cast<unsigned char>(text_[lexer_.position()]);
            if (c > 0x20 && c < 0x7f)
                detail += std::string(" '") + static_cast<char>(c) + "'";
            else
                detail += " (code " + std::to_string(c) + ")";
        }
        syntax(detail);
    }

    void expect(Token t, const char* spelling) {
        if (token_ != t) syntax(std::string("'") + spelling + "' expected");
        advance();
    }

    void need(const Operand& o, Type t) {
        if (o.type != t)
            fail("Type mismatch at position " + std::to_string(o.pos + 1) + ": " +
                     (t == Type::Number ? "a number" : "a logical value") + " is expected",
                 o.pos);
    }

    // Follows the depth of the run-time stack while the code is generated; every emitted push must
    // be matched by a call, and every operator that pops must lower depth_ itself. The maximum is
    // an upper bound: a + b counts two values although fusing leaves only one on the stack.
    void push_value(std::size_t pos) {
        if (++depth_ > max_depth_) max_depth_ = depth_;
        if (max_depth_ >= kMaxStack) fail("Expression too complex", pos);
    }

    bool single(const Operand& o, std::size_t end) const { return end == o.start + 1; }

    void emit(Op op, std::int32_t n = 0) {
        Instruction i;
        i.op = op;
        i.n = n;
        code_.push_back(i);
    }

    // Runs a constant operand now and puts its value in place of its code. An operand whose
    // evaluation fails (1/0) keeps its code, so the fault shows when, and if, it is evaluated.
    void fold(Operand& o) {
        // After this call a constant operand is exactly one PushK, which the callers rely on:
        // binary() can append an operator and fold again, and parse_iif() can read the condition's
        // value from a single instruction.
        if (!o.constant || (single(o, code_.size()) && code_[o.start].op == Op::PushK)) return;
        // The copy gets an End of its own, since the code under construction has none yet.
        // Relative jumps stay correct in the copy.
        std::vector<Instruction> slice(code_.begin() + static_cast<std::ptrdiff_t>(o.start),
                                       code_.end());
        slice.push_back(Instruction{});
        double value = 0;
        std::string message;
        // No parameter values are needed, because a parameter read makes its operand non-constant.
        if (run(slice.data(), nullptr, value, message) != Fault::None) {
            // Clearing the flag also makes the enclosing expression non-constant, so it does not
            // try the failing part again: (1/0)+2 keeps all its instructions.
            o.constant = false;
            return;
        }
        code_.resize(o.start);
        Instruction i;
        i.op = Op::PushK;
        i.k = value;
        code_.push_back(i);
    }

    // Emits a binary operator over the two operands just emitted, fusing a constant, variable
    // or parameter operand into the operator.
    Operand binary(Op op, const Operand& left, const Operand& right, Type type) {
        // Two values become one, whichever form of the operator is chosen below.
        --depth_;
        Operand out{left.start, left.pos, type, left.constant && right.constant,
                    left.calls || right.calls};
        // Both sides are single PushK instructions here. The plain operator is enough, as fold()
        // replaces all three: 2 * 3 becomes PushK 6.
        if (out.constant) {
            emit(op);
            fold(out);
            return out;
        }
        static constexpr Op kRight[4][3] = {{Op::AddK, Op::AddV, Op::AddA},
                                            {Op::SubK, Op::SubV, Op::SubA},
                                            {Op::MulK, Op::MulV, Op::MulA},
                                            {Op::DivK, Op::DivV, Op::DivA}};
        // Used when the left operand is fused, so the stack holds the right one. Sums and products
        // commute; differences and quotients need the reversed forms, as 10 - x turns into a push
        // of x and RsubK 10.
        static constexpr Op kLeft[4][3] = {{Op::AddK, Op::AddV, Op::AddA},
                                           {Op::RsubK, Op::RsubV, Op::RsubA},
                                           {Op::MulK, Op::MulV, Op::MulA},
                                           {Op::RdivK, Op::RdivV, Op::RdivA}};
        const int row = op == Op::Add   ? 0
                        : op == Op::Sub ? 1
                        : op == Op::Mul ? 2
                        : op == Op::Div ? 3
                                        : -1;
        if (row >= 0) {
            const int right_kind = single(right, code_.size()) ? operand_kind(code_.back().op) : -1;
            // Only the opcode changes, since the push already carries the constant, pointer or
            // index: x - 3 goes from PushV, PushK to PushV, SubK.
            if (right_kind >= 0) {
                code_.back().op = kRight[row][right_kind];
                return out;
            }
            const int left_kind =
                single(left, right.start) ? operand_kind(code_[left.start].op) : -1;
            // A variable read moves after the right side, which a program function could change.
            if (left_kind == 0 || left_kind == 2 || (left_kind == 1 && !right.calls)) {
                // The left push is removed and comes back as the operator at the end: 2 * (a + b)
                // becomes PushV a, AddV b, MulK 2. Jumps inside the right side move together with
                // their targets, and one that leads to its end now lands on the fused operator.
                Instruction fused = code_[left.start];
                fused.op = kLeft[row][left_kind];
                code_.erase(code_.begin() + static_cast<std::ptrdiff_t>(left.start));
                code_.push_back(fused);
                return out;
            }
        }
        // The exponent stays in the instruction's k, where PowK reads it; Square ignores it. A
        // constant base is not fused.
        if (op == Op::Pow && single(right, code_.size()) && code_.back().op == Op::PushK) {
            code_.back().op = code_.back().k == 2 ? Op::Square : Op::PowK;
            return out;
        }
        emit(op);
        return out;
    }

    Operand parse_or() {
        // Parentheses, call arguments and IIF parts all come back through this rule, so counting
        // here covers their nesting.
        Nest nest(*this, lexer_.position());
        Operand left = parse_and();
        while (token_ == Token::Or)
            left = logical_chain(left, Op::OrJump, &Compiler::parse_and);
        return left;
    }

    Operand parse_and() {
        Operand left = parse_not();
        while (token_ == Token::And)
            left = logical_chain(left, Op::AndJump, &Compiler::parse_not);
        return left;
    }

    // left .AND./.OR. right, evaluated short-circuit as xBase does.
    Operand logical_chain(const Operand& left, Op jump, Operand (Compiler::*next)()) {
        advance();
        need(left, Type::Logical);
        const std::size_t at = code_.size();
        // The distance is unknown until the right side has been generated, so it is filled in
        // below.
        emit(jump);
        // The right side runs only after the left value has been dropped, and either path ends
        // with one value, so the depth must not count both.
        --depth_;
        const Operand right = (this->*next)();
        need(right, Type::Logical);
        // Leads from the jump to the first instruction after the right side: with the jump at 1
        // and a right side of one instruction, the code has size 3 and the distance is 2.
        code_[at].n = static_cast<std::int32_t>(code_.size() - at);
        Operand out{left.start, left.pos, Type::Logical, left.constant && right.constant,
                    left.calls || right.calls};
        fold(out);
        return out;
    }

    Operand parse_not() {
        if (token_ != Token::Not) return parse_compare();
        const std::size_t pos = lexer_.position();
        Nest nest(*this, pos);
        advance();
        // Calls itself to allow a repeated NOT, and reaches comparisons through it, so NOT a = b
        // negates the whole comparison.
        Operand o = parse_not();
        need(o, Type::Logical);
        emit(Op::Not);
        o.pos = pos;
        fold(o);
        return o;
    }

    Operand parse_compare() {
        Operand left = parse_sum();
        for (;;) {
            Op op;
            switch (token_) {
            case Token::Equal:
                op = Op::Eq;
                break;
            case Token::NotEqual:
                op = Op::Ne;
                break;
            case Token::Less:
                op = Op::Lt;
                break;
            case Token::LessEqual:
                op = Op::Le;
                break;
            case Token::Greater:
                op = Op::Gt;
                break;
            case Token::GreaterEqual:
                op = Op::Ge;
                break;
            default:
                return left;
            }
            advance();
            const Operand right = parse_sum();
            // Logical values compare only for (in)equality.
            need(left, op == Op::Eq || op == Op::Ne ? left.type : Type::Number);
            // The right side must have the left one's type: .T. = .F. is accepted and 1 = .T. is
            // not. As a comparison gives a logical value, a < b < c fails at the second operator,
            // while a < b = .T. compiles.
            need(right, left.type);
            left = binary(op, left, right, Type::Logical);
        }
    }

    Operand parse_sum() {
        Operand left = parse_product();
        while (token_ == Token::Plus || token_ == Token::Minus) {
            const Op op = token_ == Token::Plus ? Op::Add : Op::Sub;
            advance();
            const Operand right = parse_product();
            // Types are checked once the right side is parsed, so a syntax error there is reported
            // before a type mismatch on the left.
            need(left, Type::Number);
            need(right, Type::Number);
            left = binary(op, left, right, Type::Number);
        }
        return left;
    }

    Operand parse_product() {
        Operand left = parse_unary();
        for (;;) {
            Op op;
            switch (token_) {
            case Token::Star:
                op = Op::Mul;
                break;
            case Token::Slash:
                op = Op::Div;
                break;
            case Token::Percent:
                op = Op::Mod;
                break;
            default:
                return left;
            }
            advance();
            const Operand right = parse_unary();
            need(left, Type::Number);
            need(right, Type::Number);
            left = binary(op, left, right, Type::Number);
        }
    }

    // Signs bind looser than powers: -2^2 is -4, and 2^-2 is 0.25.
    Operand parse_unary() {
        if (token_ != Token::Minus && token_ != Token::Plus) return parse_power();
        const bool negate = token_ == Token::Minus;
        const std::size_t pos = lexer_.position();
        Nest nest(*this, pos);
        advance();
        // Calls itself for repeated signs, each of which takes one nesting level.
        Operand o = parse_unary();
        need(o, Type::Number);
        o.pos = pos;
        // A plus sign emits nothing but still demands a number. A minus before a literal folds
        // away: -5 becomes PushK -5.
        if (negate) {
            emit(Op::Neg);
            fold(o);
        }
        return o;
    }

    // Powers group to the right: 2^3^2 is 2^9.
    Operand parse_power() {
        const Operand base = parse_primary();
        if (token_ != Token::Power) return base;
        Nest nest(*this, lexer_.position());
        advance();
        // The exponent may have a sign, and through parse_unary() it reaches this rule again,
        // which gives the grouping to the right.
        const Operand exponent = parse_unary();
        need(base, Type::Number);
        need(exponent, Type::Number);
        return binary(Op::Pow, base, exponent, Type::Number);
    }

    Operand parse_primary() {
        const std::size_t pos = lexer_.position();
        // The start is taken before anything is emitted, so it is the index of the instruction
        // about to be added.
        Operand o{code_.size(), pos, Type::Number, true, false};
        switch (token_) {
        case Token::Number:
        case Token::True:
        case Token::False: {
            Instruction i;
            i.op = Op::PushK;
            i.k = token_ == Token::Number ? lexer_.number() : token_ == Token::True ? 1.0 : 0.0;
            if (token_ != Token::Number) o.type = Type::Logical;
            code_.push_back(i);
            push_value(pos);
            advance();
            return o;
        }
        case Token::LeftParen: {
            advance();
            Operand inner = parse_or();
            expect(Token::RightParen, ")");
            // Only the position for messages moves to the parenthesis. The start and flags are
            // those of the inner code, so fusing and folding work through parentheses.
            inner.pos = pos;
            return inner;
        }
        case Token::Name:
            return parse_name();
        default:
            unexpected();
        }
    }

    Operand parse_name() {
        const std::size_t pos = lexer_.position();
        // Copied before advance() moves the lexer on to the next token.
        const std::string name(lexer_.name());
        advance();
        // The parenthesis alone decides between call and variable, so the two kinds of name do not
        // collide.
        if (token_ == Token::LeftParen) return parse_call(name, pos);

        Operand o{code_.size(), pos, Type::Number, false, false};
        Instruction i;
        const std::string key = lower(name);
        // Parameters are searched first and therefore hide a variable of the same name in the
        // scope.
        for (std::size_t p = 0; p < parameters_.size(); ++p) {
            if (parameters_[p] == key) {
                i.op = Op::PushA;
                i.n = static_cast<std::int32_t>(p);
                break;
            }
        }
        // Still the default opcode, so no parameter matched.
        if (i.op == Op::End) {
            double* storage = scope_.variable(name);
            if (!storage) fail("Unknown name: " + name, pos);
            i.op = Op::PushV;
            // The code keeps the address, not the value: each evaluation sees the variable's
            // current contents, and the storage must stay in place as long as the compiled
            // expression is in use.
            i.p = storage;
        }
        code_.push_back(i);
        push_value(pos);
        return o;
    }

    // Arguments of a call, each a number; the current token is the opening parenthesis.
    std::vector<Operand> parse_arguments() {
        std::vector<Operand> args;
        advance();
        // Empty parentheses give an empty list. After a comma another argument is required, so a
        // trailing comma is a syntax error.
        if (token_ != Token::RightParen) {
            for (;;) {
                args.push_back(parse_or());
                if (token_ != Token::Comma) break;
                advance();
            }
        }
        expect(Token::RightParen, ")");
        return args;
    }

    void wrong_count(const std::string& name, const std::string& expected, std::size_t pos) {
        fail("Wrong number of arguments for " + name + " (" + expected + " expected)", pos);
    }

    Operand parse_call(const std::string& name, std::size_t pos) {
        // A function of the program takes precedence over a built-in of the same name, IIF
        // included.
        if (const Definition* f = scope_.function(name)) return parse_program_call(*f, pos);
        const Builtin* b = find_builtin(name);
        if (!b) fail("Unknown function: " + name, pos);
        // Branches off before the arguments are parsed, because IIF needs jumps between them.
        if (std::string_view(b->name) == "IIF") return parse_iif(pos);

        Operand o{code_.size(), pos, Type::Number, true, false};
        const std::vector<Operand> args = parse_arguments();
        const int count = static_cast<int>(args.size());
        if (count < b->min_args || (b->max_args >= 0 && count > b->max_args)) {
            std::string expected = std::to_string(b->min_args);
            if (b->max_args < 0) expected += " or more";
            wrong_count(b->name, expected, pos);
        }
        for (const Operand& a : args) {
            need(a, Type::Number);
            o.constant = o.constant && a.constant;
            o.calls = o.calls || a.calls;
        }
        // PI is the one table entry that allows no arguments, so it needs no test by name.
        if (count == 0) { // PI()
            Instruction i;
            i.op = Op::PushK;
            i.k = std::numbers::pi;
            code_.push_back(i);
            push_value(pos);
            return o;
        }
        // All arguments are replaced by one result: MAX(1, 2, 3) lowers the depth by 2, a function
        // of one argument leaves it unchanged.
        depth_ -= count - 1;
        // The count travels with the instruction, as MIN and MAX take a varying number of values.
        emit(b->op, count);
        fold(o);
        return o;
    }

    Operand parse_program_call(const Definition& f, std::size_t pos) {
        // Never constant, so folding does not run program functions during compilation. The calls
        // flag keeps binary() from moving a variable read behind the call.
        Operand o{code_.size(), pos, Type::Number, false, true};
        const std::vector<Operand> args = parse_arguments();
        if (static_cast<int>(args.size()) != f.arity)
            wrong_count(f.name, std::to_string(f.arity), pos);
        for (const Operand& a : args)
            need(a, Type::Number);
        // Without arguments there is no value to replace, so the result adds one to the stack.
        if (f.arity == 0)
            push_value(pos);
        else
            depth_ -= f.arity - 1;
        Instruction i;
        i.op = Op::Call;
        i.n = f.arity;
        // Stored by address, so the definition must outlive the compiled code.
        i.f = &f;
        code_.push_back(i);
        return o;
    }

    // IIF(condition, a, b): only the chosen branch runs; a constant condition keeps only it.
    Operand parse_iif(std::size_t pos) {
        const std::size_t start = code_.size();
        advance();
        const Operand condition = parse_or();
        need(condition, Type::Logical);
        expect(Token::Comma, ",");
        const std::size_t skip_then = code_.size();
        emit(Op::JumpIfFalse);
        // The conditional jump consumes the condition.
        --depth_;
        const Operand then_value = parse_or();
        expect(Token::Comma, ",");
        const std::size_t skip_else = code_.size();
        emit(Op::Jump);
        // A false condition lands just behind the Jump, on the first instruction of the second
        // branch. For IIF(x > 0, 1, 2) the jumps stand at 3 and 5, the second branch at 6, so the
        // distance is 3; the later Jump gets 7 - 5 = 2.
        code_[skip_then].n = static_cast<std::int32_t>(code_.size() - skip_then);
        // Only one branch runs, so the first one's result is not on the stack when the second
        // begins.
        --depth_;
        const Operand else_value = parse_or();
        expect(Token::RightParen, ")");
        if (else_value.type != then_value.type)
            fail("Type mismatch at position " + std::to_string(else_value.pos + 1) +
                     ": both IIF results must be of one type",
                 else_value.pos);
        code_[skip_else].n = static_cast<std::int32_t>(code_.size() - skip_else);

        // Both branches have been parsed and checked by now, so an error in the dropped one is
        // still reported.
        if (condition.constant && single(condition, skip_then)) {
            const bool chosen = code_[condition.start].k != 0;
            const auto from = code_.begin() + static_cast<std::ptrdiff_t>(
                                                  chosen ? then_value.start : else_value.start);
            const auto to =
                chosen ? code_.begin() + static_cast<std::ptrdiff_t>(skip_else) : code_.end();
            // Copied out first, because the iterators point into the vector that is cut back next.
            std::vector<Instruction> kept(from, to);
            code_.resize(start);
            code_.insert(code_.end(), kept.begin(), kept.end());
            // Keeps the chosen branch's own flags: IIF(.T., 1, 1/0) is the constant 1 and can be
            // folded further. The start must be corrected, since the branch has moved to where the
            // condition began.
            Operand out = chosen ? then_value : else_value;
            out.start = start;
            out.pos = pos;
            return out;
        }
        Operand out{start, pos, then_value.type,
                    condition.constant && then_value.constant && else_value.constant,
                    condition.calls || then_value.calls || else_value.calls};
        fold(out);
        return out;
    }

    std::string_view text_;
    Lexer lexer_;
    const Scope& scope_;
    std::vector<Instruction>& code_;
    std::vector<std::string> parameters_;
    // The current token, not yet consumed by a rule.
    Token token_ = Token::End;
    int nesting_ = 0;
    // Values on the run-time stack after the code emitted so far.
    int depth_ = 0;
    int max_depth_ = 0;
};

// One program shared by all default-constructed expressions, so program_ is set even there and the
// accessors need no null check.
std::shared_ptr<const Program> empty_program() {
    static const auto empty = [] {
        auto p = std::make_shared<Program>();
        p->error = "Empty expression";
        return std::shared_ptr<const Program>(p);
    }();
    return empty;
}

} // namespace
} // namespace detail

Expression::Expression() : program_(detail::empty_program()) {}

Expression Expression::compile(std::string_view text, const Scope& scope,
                               std::initializer_list<std::string_view> parameters) {
    auto program = std::make_shared<detail::Program>();
    program->text = std::string(text);
    program->parameters = static_cast<int>(parameters.size());
    try {
        // The compiler gets a view of the program's own copy of the text, so it does not depend on
        // the caller's buffer.
        detail::Compiler compiler(program->text, scope, parameters, program->code);
        program->logical = compiler.compile() == detail::Type::Logical;
        program->max_depth = compiler.max_depth();
        // Must come after the code, depth and parameter count are set, as the test reads all
        // three.
        program->block = detail::block_eligible(*program);
        program->code.shrink_to_fit();
    } catch (const detail::CompileError& e) {
        // Drops the partly generated code; the non-empty message is what makes ok() false.
        program->code.clear();
        program->error = e.message;
        program->error_position = static_cast<int>(e.pos) + 1;
    }
    Expression out;
    out.program_ = std::move(program);
    return out;
}

bool Expression::ok() const {
    return program_->error.empty();
}
const std::string& Expression::error() const {
    return program_->error;
}
int Expression::error_position() const {
    return program_->error_position;
}
bool Expression::is_logical() const {
    return program_->logical;
}
int Expression::parameter_count() const {
    return program_->parameters;
}
const std::string& Expression::text() const {
    return program_->text;
}
std::size_t Expression::code_size() const {
    return program_->code.size();
}

Evaluation evaluate(std::string_view text, const Scope& scope) {
    // Compiles anew on each call, so a text evaluated repeatedly is better kept as an Expression.
    return Expression::compile(text, scope).evaluate();
}

} // namespace zelk::expr
