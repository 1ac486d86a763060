/*
 * Turns an expression text into tokens on demand, one per call of next(), with no token list kept.
 * Each call skips blanks, chooses a branch from the first one or two characters, and records the
 * token's bounds, plus its value, name or problem text, in members that the accessors then read. A
 * dot is ambiguous here, so numbers, names and dotted operators all consult dot_word() before
 * claiming one. Names and spellings are views into the text given to the constructor, which must
 * therefore outlive them.
 */
#include "platform/expr/lexer.h"

#include <charconv>
#include <cstdlib>

namespace zelk::expr::detail {
namespace {

// Compares ranges directly, so a negative char from a non-ASCII byte is harmless, where
// std::isdigit would be undefined.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
char lower_char(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only `a`; `b` must already be lower case or it can never match.
bool same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_char(a[i]) != b[i]) return false;
    return true;
}

// Decimal exponent of the first significant digit of a literal (its order of magnitude), used
// only to tell an overflowing literal from one that underflows to 0.
long magnitude(std::string_view literal) {
    // Starting at the full length means "no dot seen"; the clamp below then puts the point after
    // the last digit.
    long point = static_cast<long>(literal.size());
    long first = -1;
    std::size_t i = 0;
    long digits = 0;
    for (; i < literal.size() && literal[i] != 'e' && literal[i] != 'E'; ++i) {
        if (literal[i] == '.') {
            point = digits;
            continue;
        }
        // Index among the digits, not characters, of the first nonzero one; the dot is not
        // counted.
        if (first < 0 && literal[i] != '0') first = digits;
        ++digits;
    }
    if (point > digits) point = digits;
    if (first < 0) return -1; // zero
    long exponent = 0;
    if (i < literal.size()) {
        std::string_view e = literal.substr(i + 1);
        bool negative = false;
        if (!e.empty() && (e[0] == '+' || e[0] == '-')) {
            negative = e[0] == '-';
            e.remove_prefix(1);
        }
        for (char c : e) {
            exponent = exponent * 10 + (c - '0');
            // Stops long before the exponent could overflow a long.
            if (exponent > 100000) break;
        }
        if (negative) exponent = -exponent;
    }
    // "250e2" gives 3 - 0 - 1 + 2 = 4 (2.5e4); "0.00012e3" gives 1 - 4 - 1 + 3 = -1 (1.2e-1).
    return point - first - 1 + exponent;
}

} // namespace

std::string lower(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = lower_char(c);
    return out;
}

bool Lexer::is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool Lexer::is_name_char(char c) {
    return is_name_start(c) || is_digit(c);
}

// A word between dots at `at` (".AND.", ".T."), without its dots.
bool Lexer::dot_word(std::size_t at, std::string_view& word) const {
    // `word` may be set even when the result is false, so callers may use it only after true.
    if (at >= text_.size() || text_[at] != '.') return false;
    std::size_t end = at + 1;
    while (end < text_.size() && is_name_start(text_[end]))
        ++end;
    if (end == at + 1 || end >= text_.size() || text_[end] != '.') return false;
    word = text_.substr(at + 1, end - at - 1);
    for (const char* known : {"and", "or", "not", "t", "f", "y", "n"})
        if (same_word(word, known)) return true;
    return false;
}

Token Lexer::number_token() {
    std::size_t end = pos_;
    while (end < text_.size() && is_digit(text_[end]))
        ++end;
    std::string_view word;
    // Leaves the dot to a dotted operator: without this test "1.and.2" would read as 1, AND, 0.2
    // instead of 1, AND, 2.
    if (end < text_.size() && text_[end] == '.' && !dot_word(end, word)) {
        ++end;
        while (end < text_.size() && is_digit(text_[end]))
            ++end;
    }
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
        // The exponent is taken only if a digit follows; otherwise "2e" yields the number 2 and
        // then the name e.
        if (e < text_.size() && is_digit(text_[e])) {
            while (e < text_.size() && is_digit(text_[e]))
                ++e;
            end = e;
        }
    }
    // Must precede spelling(), which cuts the literal from start_ to end_.
    end_ = pos_ = end;
    const std::string_view literal = spelling();
    const auto [ptr, ec] =
        std::from_chars(literal.data(), literal.data() + literal.size(), number_);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike and leaves number_ untouched, so the
        // magnitude decides: 1e-400 gives -400 and becomes 0, 1e400 gives 400 and is an error.
        if (magnitude(literal) < 0) {
            number_ = 0;
            return Token::Number;
        }
        problem_ = "number out of range";
        return Token::Invalid;
    }
    if (ec != std::errc() || ptr != literal.data() + literal.size()) {
        problem_ = "malformed number";
        return Token::Invalid;
    }
    return Token::Number;
}

Token Lexer::next() {
    while (pos_ < text_.size() && is_space(text_[pos_]))
        ++pos_;
    start_ = end_ = pos_;
    if (pos_ >= text_.size()) return Token::End;

    const char c = text_[pos_];
    // At the end of the text the lookahead is a null character, which matches none of the tests
    // below.
    const char c1 = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
    if (is_digit(c) || (c == '.' && is_digit(c1))) return number_token();

    std::string_view word;
    if (c == '.' && dot_word(pos_, word)) {
        // The 2 covers the dots that `word` leaves out.
        end_ = pos_ = pos_ + word.size() + 2;
        if (same_word(word, "and")) return Token::And;
        if (same_word(word, "or")) return Token::Or;
        if (same_word(word, "not")) return Token::Not;
        return same_word(word, "t") || same_word(word, "y") ? Token::True : Token::False;
    }

    if (is_name_start(c)) {
        std::size_t end = pos_;
        while (end < text_.size() && is_name_char(text_[end]))
            ++end;
        std::size_t name_start = pos_;
        // "m.x" names the memory variable x, as xBase writes it.
        if (end == pos_ + 1 && lower_char(c) == 'm' && end + 1 < text_.size() &&
            text_[end] == '.' && is_name_start(text_[end + 1]) && !dot_word(end, word)) {
            // "m.and.x" does not get here: its dot opens an operator, so m is a name by itself.
            name_start = end + 1;
            end = name_start;
            while (end < text_.size() && is_name_char(text_[end]))
                ++end;
        }
        end_ = pos_ = end;
        name_ = text_.substr(name_start, end - name_start);
        // A prefixed name skips the keyword tests, so "m.not" is a variable called not.
        if (name_start == start_) {
            if (same_word(name_, "and")) return Token::And;
            if (same_word(name_, "or")) return Token::Or;
            if (same_word(name_, "not")) return Token::Not;
        }
        return Token::Name;
    }

    auto single = [this](Token t) {
        end_ = ++pos_;
        return t;
    };
    auto twin = [this](Token t) {
        pos_ += 2;
        end_ = pos_;
        return t;
    };
    switch (c) {
    case '(':
        return single(Token::LeftParen);
    case ')':
        return single(Token::RightParen);
    case ',':
        return single(Token::Comma);
    case '+':
        return single(Token::Plus);
    case '-':
        return single(Token::Minus);
    case '*':
        return c1 == '*' ? twin(Token::Power) : single(Token::Star);
    case '/':
        return single(Token::Slash);
    case '%':
        return single(Token::Percent);
    case '^':
        return single(Token::Power);
    case '=':
        return c1 == '=' ? twin(Token::Equal) : single(Token::Equal);
    case '#':
        return single(Token::NotEqual);
    case '!':
        return c1 == '=' ? twin(Token::NotEqual) : single(Token::Not);
    case '<':
        if (c1 == '=') return twin(Token::LessEqual);
        return c1 == '>' ? twin(Token::NotEqual) : single(Token::Less);
    case '>':
        return c1 == '=' ? twin(Token::GreaterEqual) : single(Token::Greater);
    default:
        break;
    }
    // pos_ stays put, so another call returns the same Invalid token; a rejected number, by
    // contrast, has already been passed over.
    end_ = pos_ + 1;
    problem_ = "unexpected character";
    return Token::Invalid;
}

} // namespace zelk::expr::detail
