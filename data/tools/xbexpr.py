"""A small evaluator of the numeric xBase expressions the equation texts use,
so that the checker can prove each shipped equation parses and gives sane
readings.  Grammar (case-insensitive names):

  expr    := compare
  compare := sum [("<" | ">" | "<=" | ">=" | "=" | "<>" | "#") sum]
  sum     := product {("+" | "-") product}
  product := power {("*" | "/" | "%") power}
  power   := unary [("^" | "**") power]          (right-associative)
  unary   := ("-" | "+") unary | atom
  atom    := number | name | name "(" [expr {"," expr}] ")" | "(" expr ")"
"""

import math
import re

TOKEN = re.compile(r"\s*(?:(\d+\.\d*|\.\d+|\d+)([eE][-+]?\d+)?|([A-Za-z_][A-Za-z0-9_]*)|(\*\*|<=|>=|<>|[-+*/^%(),<>=#]))")

VARIABLES = ("x", "a", "b", "c", "co", "cg", "so", "sg", "ap", "asi", "lp")


class ExprError(Exception):
    pass


def tokenize(text):
    pos, out = 0, []
    text = text.rstrip()
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            raise ExprError("cannot read %r" % text[pos:])
        if m.group(1) is not None:
            out.append(("num", float(m.group(1) + (m.group(2) or ""))))
        elif m.group(3):
            out.append(("name", m.group(3).lower()))
        else:
            out.append(("op", m.group(4)))
        pos = m.end()
    return out


def _round(v, d=0):
    q = 10 ** int(d)
    return math.copysign(math.floor(abs(v) * q + 0.5) / q, v)


FUNCTIONS = {
    "abs": (1, abs), "int": (1, lambda v: float(math.trunc(v))), "round": (2, _round),
    "sqrt": (1, math.sqrt), "exp": (1, math.exp), "log": (1, math.log), "log10": (1, math.log10),
    "sin": (1, math.sin), "cos": (1, math.cos), "tan": (1, math.tan), "asin": (1, math.asin),
    "acos": (1, math.acos), "atan": (1, math.atan), "atn2": (2, math.atan2),
    "mod": (2, lambda p, q: p - q * math.floor(p / q)),
    "sign": (1, lambda v: float((v > 0) - (v < 0))), "ceiling": (1, lambda v: float(math.ceil(v))),
    "floor": (1, lambda v: float(math.floor(v))), "pi": (0, lambda: math.pi),
    "min": (-2, min), "max": (-2, max),
}


class Parser:
    """Builds a tree of closures; IIF evaluates only the branch it returns."""

    def __init__(self, tokens, funcs):
        self.t, self.i, self.funcs = tokens, 0, funcs

    def peek(self):
        return self.t[self.i] if self.i < len(self.t) else (None, None)

    def take(self, op=None):
        tok = self.peek()
        if op is not None and tok != ("op", op):
            raise ExprError("expected %r" % op)
        self.i += 1
        return tok

    def parse(self):
        v = self.compare()
        if self.i != len(self.t):
            raise ExprError("unexpected %r" % (self.peek()[1],))
        return v

    def compare(self):
        v = self.sum()
        kind, op = self.peek()
        if kind == "op" and op in ("<", ">", "<=", ">=", "=", "<>", "#"):
            self.take()
            w = self.sum()
            f = {"<": lambda p, q: p < q, ">": lambda p, q: p > q, "<=": lambda p, q: p <= q,
                 ">=": lambda p, q: p >= q, "=": lambda p, q: p == q,
                 "<>": lambda p, q: p != q, "#": lambda p, q: p != q}[op]
            return lambda env: f(v(env), w(env))
        return v

    def sum(self):
        v = self.product()
        while self.peek() in (("op", "+"), ("op", "-")):
            op = self.take()[1]
            w = self.product()
            v = (lambda p, q: lambda env: p(env) + q(env))(v, w) if op == "+" else \
                (lambda p, q: lambda env: p(env) - q(env))(v, w)
        return v

    def product(self):
        v = self.power()
        while self.peek() in (("op", "*"), ("op", "/"), ("op", "%")):
            op = self.take()[1]
            w = self.power()
            f = {"*": lambda p, q: p * q, "/": lambda p, q: p / q, "%": math.fmod}[op]
            v = (lambda f, p, q: lambda env: f(p(env), q(env)))(f, v, w)
        return v

    def power(self):
        v = self.unary()
        if self.peek() in (("op", "^"), ("op", "**")):
            self.take()
            w = self.power()
            return lambda env: v(env) ** w(env)
        return v

    def unary(self):
        if self.peek() in (("op", "-"), ("op", "+")):
            op = self.take()[1]
            v = self.unary()
            return (lambda env: -v(env)) if op == "-" else v
        return self.atom()

    def atom(self):
        kind, val = self.take()
        if kind == "num":
            return lambda env: val
        if kind == "op" and val == "(":
            v = self.compare()
            self.take(")")
            return v
        if kind != "name":
            raise ExprError("unexpected %r" % (val,))
        if self.peek() != ("op", "("):
            if val not in VARIABLES:
                raise ExprError("unknown variable %s" % val)
            return lambda env: env[val]
        self.take("(")
        args = []
        if self.peek() != ("op", ")"):
            args.append(self.compare())
            while self.peek() == ("op", ","):
                self.take()
                args.append(self.compare())
        self.take(")")
        if val == "iif":
            if len(args) != 3:
                raise ExprError("IIF takes 3 arguments")
            c, y, n = args
            return lambda env: y(env) if c(env) else n(env)
        if val in self.funcs:
            fn = self.funcs[val]
            if len(args) != 1:
                raise ExprError("%s takes 1 argument" % val)
            return lambda env: fn(args[0](env))
        if val not in FUNCTIONS:
            raise ExprError("unknown function %s" % val)
        n, fn = FUNCTIONS[val]
        if (n >= 0 and len(args) != n and not (val == "round" and len(args) == 1)) or \
                (n < 0 and len(args) < -n):
            raise ExprError("%s takes %d arguments" % (val, abs(n)))
        return lambda env: fn(*[a(env) for a in args])


def compile_expr(text, funcs=None):
    return Parser(tokenize(text), funcs or {}).parse()


def evaluate(text, env, funcs=None):
    """Value of the expression text; env maps variable names, funcs extra functions."""
    f = compile_expr(text, funcs)
    try:
        return f(env)
    except (ValueError, ZeroDivisionError, OverflowError, KeyError) as e:
        raise ExprError(str(e))
