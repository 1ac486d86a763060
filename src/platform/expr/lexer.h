// Splits an expression text into tokens. Internal to the evaluator.
#pragma once

#include <string>
#include <string_view>

namespace zelk::expr::detail {

enum class Token {
    End,
    Number,
    Name,
    True,
    False,
    LeftParen,
    RightParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power,    // ^ or **
    Equal,    // = or ==
    NotEqual, // # != <>
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    And,
    Or,
    Not, // .NOT. NOT !
    Invalid,
};

class Lexer {
  public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Reads the next token; its start is position() (0-based) and spelling() its text.
    Token next();

    std::size_t position() const { return start_; }
    std::string_view spelling() const { return text_.substr(start_, end_ - start_); }
    double number() const { return number_; }
    std::string_view name() const { return name_; }  // of a Name, without an "m." prefix
    const char* problem() const { return problem_; } // why a token is Invalid

    static bool is_name_start(char c);
    static bool is_name_char(char c);

  private:
    bool dot_word(std::size_t at, std::string_view& word) const;
    Token number_token();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    double number_ = 0;
    std::string_view name_;
    const char* problem_ = "";
};

std::string lower(std::string_view name);

} // namespace zelk::expr::detail
