// Finds the dictionary keys the interface asks for, by reading its sources: every call of
// the text functions whose key can be traced back to texts written in the sources — a
// literal, either branch of a condition, a constant (also one imported from another file),
// an entry of a constant table walked by map or for…of, or an argument that every caller of
// the same file writes out. Keys that cannot be traced (a user's own name, a value read from
// the catalogue) are counted, not guessed. Used by the tests that keep the dictionary whole.

import ts from "typescript";

export interface KeyUse {
  key: string;
  file: string;
  line: number;
}

export interface ScanResult {
  keys: KeyUse[];
  // Calls whose key could not be traced to texts in the sources.
  unresolved: { file: string; line: number; text: string }[];
}

const single = new Set(["translate", "translateParts"]);
const counted = new Set(["translatePlural", "countText"]);
const walkers = new Set(["map", "forEach", "flatMap", "filter", "some", "every", "find"]);

type Values = ts.Expression[] | undefined;

function unwrap(expr: ts.Expression): ts.Expression {
  let e = expr;
  while (
    ts.isParenthesizedExpression(e) ||
    ts.isAsExpression(e) ||
    ts.isSatisfiesExpression(e) ||
    ts.isNonNullExpression(e) ||
    ts.isTypeAssertionExpression(e)
  ) {
    e = e.expression;
  }
  return e;
}

const isText = (e: ts.Expression): e is ts.StringLiteral | ts.NoSubstitutionTemplateLiteral =>
  ts.isStringLiteral(e) || ts.isNoSubstitutionTemplateLiteral(e);

function calleeName(expr: ts.Expression): string | undefined {
  if (ts.isIdentifier(expr)) return expr.text;
  if (ts.isPropertyAccessExpression(expr)) return expr.name.text;
  return undefined;
}

function propertyName(name: ts.PropertyName): string | undefined {
  if (ts.isIdentifier(name) || ts.isStringLiteral(name) || ts.isNumericLiteral(name)) return name.text;
  return undefined;
}

class Tracer {
  private readonly depthLimit = 10;

  constructor(private readonly checker: ts.TypeChecker) {}

  values(expr: ts.Expression, depth = 0): Values {
    if (depth > this.depthLimit) return undefined;
    const e = unwrap(expr);
    if (isText(e) || ts.isObjectLiteralExpression(e) || ts.isArrayLiteralExpression(e)) return [e];
    if (ts.isConditionalExpression(e)) return this.union([e.whenTrue, e.whenFalse], depth);
    if (
      ts.isBinaryExpression(e) &&
      (e.operatorToken.kind === ts.SyntaxKind.QuestionQuestionToken || e.operatorToken.kind === ts.SyntaxKind.BarBarToken)
    ) {
      return this.union([e.left, e.right], depth);
    }
    if (ts.isIdentifier(e)) return this.identifier(e, depth);
    if (ts.isPropertyAccessExpression(e)) {
      return this.members(this.values(e.expression, depth + 1), e.name.text, depth);
    }
    if (ts.isElementAccessExpression(e)) {
      const arg = unwrap(e.argumentExpression);
      const key = isText(arg) || ts.isNumericLiteral(arg) ? arg.text : undefined;
      return this.members(this.values(e.expression, depth + 1), key, depth);
    }
    return undefined;
  }

  private union(exprs: ts.Expression[], depth: number): Values {
    const out: ts.Expression[] = [];
    for (const x of exprs) {
      const v = this.values(x, depth + 1);
      if (!v) return undefined;
      out.push(...v);
    }
    return out;
  }

  // The named member of each value (undefined name: every member).
  private members(of: Values, name: string | undefined, depth: number): Values {
    if (!of) return undefined;
    const out: ts.Expression[] = [];
    for (const v of of) {
      if (ts.isObjectLiteralExpression(v)) {
        const props = v.properties.filter((p) => name === undefined || (p.name && propertyName(p.name) === name));
        if (name !== undefined && props.length === 0) return undefined;
        for (const p of props) {
          if (!ts.isPropertyAssignment(p)) return undefined;
          const inner = this.values(p.initializer, depth + 1);
          if (!inner) return undefined;
          out.push(...inner);
        }
      } else if (ts.isArrayLiteralExpression(v)) {
        const index = name === undefined ? undefined : Number(name);
        if (index !== undefined && !Number.isInteger(index)) return undefined;
        const items = index === undefined ? v.elements : v.elements.slice(index, index + 1);
        for (const item of items) {
          if (ts.isSpreadElement(item) || ts.isOmittedExpression(item)) return undefined;
          const inner = this.values(item, depth + 1);
          if (!inner) return undefined;
          out.push(...inner);
        }
      } else {
        return undefined;
      }
    }
    return out;
  }

  private elements(of: Values, depth: number): Values {
    if (!of) return undefined;
    for (const v of of) if (!ts.isArrayLiteralExpression(v)) return undefined;
    return this.members(of, undefined, depth);
  }

  private identifier(id: ts.Identifier, depth: number): Values {
    let symbol = this.checker.getSymbolAtLocation(id);
    if (symbol && symbol.flags & ts.SymbolFlags.Alias) symbol = this.checker.getAliasedSymbol(symbol);
    const decls = symbol?.declarations;
    if (!decls || decls.length !== 1) return undefined;
    return this.declaration(decls[0], depth);
  }

  private declaration(decl: ts.Declaration, depth: number): Values {
    if (ts.isVariableDeclaration(decl)) {
      const list = decl.parent;
      if (ts.isVariableDeclarationList(list) && ts.isForOfStatement(list.parent)) {
        return this.elements(this.values(list.parent.expression, depth + 1), depth);
      }
      if (!ts.isVariableDeclarationList(list) || (list.flags & ts.NodeFlags.Const) === 0 || !decl.initializer) {
        return undefined;
      }
      return this.values(decl.initializer, depth + 1);
    }
    if (ts.isBindingElement(decl)) return this.bindingElement(decl, depth);
    if (ts.isParameter(decl)) return this.parameter(decl, depth);
    return undefined;
  }

  // The values a destructured name takes: the matching member of each value of the whole.
  private bindingElement(el: ts.BindingElement, depth: number): Values {
    const pattern = el.parent;
    const whole = this.wholeOfPattern(pattern, depth);
    if (!whole) return undefined;
    if (ts.isArrayBindingPattern(pattern)) {
      return this.members(whole, String(pattern.elements.indexOf(el)), depth);
    }
    const name = el.propertyName ? propertyName(el.propertyName) : ts.isIdentifier(el.name) ? el.name.text : undefined;
    return name === undefined ? undefined : this.members(whole, name, depth);
  }

  private wholeOfPattern(pattern: ts.BindingPattern, depth: number): Values {
    const owner = pattern.parent;
    if (ts.isParameter(owner) || ts.isVariableDeclaration(owner)) return this.declaration(owner, depth + 1);
    if (ts.isBindingElement(owner)) return this.bindingElement(owner, depth + 1);
    return undefined;
  }

  // A parameter of a callback walking a table takes the table's entries; a parameter of a
  // named function takes what its callers in the same file pass.
  private parameter(param: ts.ParameterDeclaration, depth: number): Values {
    const fn = param.parent;
    const index = fn.parameters.indexOf(param);
    const call = fn.parent;
    if (
      (ts.isArrowFunction(fn) || ts.isFunctionExpression(fn)) &&
      ts.isCallExpression(call) &&
      call.arguments[0] === fn &&
      ts.isPropertyAccessExpression(call.expression) &&
      walkers.has(call.expression.name.text)
    ) {
      return index === 0 ? this.elements(this.values(call.expression.expression, depth + 1), depth) : undefined;
    }
    const name = this.functionName(fn);
    // An exported function has callers elsewhere, whose texts this file doesn't show.
    if (!name || this.isExported(name)) return undefined;
    const target = this.checker.getSymbolAtLocation(name);
    if (!target) return undefined;
    const args: ts.Expression[] = [];
    let callers = 0;
    const visit = (node: ts.Node) => {
      if (ts.isCallExpression(node) && ts.isIdentifier(node.expression)) {
        if (this.checker.getSymbolAtLocation(node.expression) === target) {
          callers++;
          const arg = node.arguments[index];
          if (arg) args.push(arg);
          else callers = Number.NaN;
        }
      }
      ts.forEachChild(node, visit);
    };
    visit(fn.getSourceFile());
    if (!(callers > 0)) return undefined;
    return this.union(args, depth);
  }

  private isExported(name: ts.Identifier): boolean {
    let node: ts.Node = name.parent;
    if (ts.isVariableDeclaration(node)) node = node.parent.parent;
    return ts.canHaveModifiers(node) && (ts.getModifiers(node) ?? []).some((m) => m.kind === ts.SyntaxKind.ExportKeyword);
  }

  // The name a function is called by: its own, or the constant it is assigned to (directly
  // or through a wrapper such as useCallback).
  private functionName(fn: ts.SignatureDeclaration): ts.Identifier | undefined {
    if (ts.isFunctionDeclaration(fn)) return fn.name;
    let node: ts.Node = fn.parent;
    if (ts.isCallExpression(node) && node.arguments[0] === fn) node = node.parent;
    if (ts.isVariableDeclaration(node) && ts.isIdentifier(node.name)) return node.name;
    return undefined;
  }
}

function texts(values: Values): string[] | undefined {
  if (!values) return undefined;
  const out: string[] = [];
  for (const v of values) {
    if (!isText(v)) return undefined;
    out.push(v.text);
  }
  return out;
}

// Scans the given files (path → source text); imports between them are followed.
export function scanSources(sources: ReadonlyMap<string, string>): ScanResult {
  const options: ts.CompilerOptions = {
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    jsx: ts.JsxEmit.ReactJSX,
    noEmit: true,
    noLib: true,
    types: [],
  };
  const host = ts.createCompilerHost(options, true);
  const getSourceFile = host.getSourceFile.bind(host);
  host.getSourceFile = (name, language, onError, create) => {
    const text = sources.get(name);
    if (text !== undefined) return ts.createSourceFile(name, text, language, true);
    // Only the given files matter; a library import stays unresolved.
    return /node_modules/.test(name) ? undefined : getSourceFile(name, language, onError, create);
  };
  const fileExists = host.fileExists.bind(host);
  host.fileExists = (name) => sources.has(name) || (!/node_modules/.test(name) && fileExists(name));
  const directoryExists = host.directoryExists?.bind(host);
  host.directoryExists = (dir) =>
    [...sources.keys()].some((name) => name.startsWith(`${dir}/`)) || (directoryExists?.(dir) ?? false);
  const readFile = host.readFile.bind(host);
  host.readFile = (name) => sources.get(name) ?? readFile(name);

  const program = ts.createProgram([...sources.keys()], options, host);
  const tracer = new Tracer(program.getTypeChecker());
  const result: ScanResult = { keys: [], unresolved: [] };

  for (const file of sources.keys()) {
    const source = program.getSourceFile(file);
    if (!source) continue;
    const lineOf = (node: ts.Node) => source.getLineAndCharacterOfPosition(node.getStart(source)).line + 1;
    const visit = (node: ts.Node) => {
      if (ts.isCallExpression(node)) {
        const name = calleeName(node.expression);
        let keys: string[] | undefined;
        let asked = false;
        if (name && single.has(name) && node.arguments.length >= 1) {
          asked = true;
          keys = texts(tracer.values(node.arguments[0]));
        } else if (name && counted.has(name) && node.arguments.length >= 3) {
          asked = true;
          const ones = texts(tracer.values(node.arguments[1]));
          const manys = texts(tracer.values(node.arguments[2]));
          if (ones && manys && ones.length === manys.length) keys = ones.map((one, i) => `${one}|${manys[i]}`);
        }
        if (asked) {
          const line = lineOf(node);
          if (keys) for (const key of keys) result.keys.push({ key, file, line });
          else result.unresolved.push({ file, line, text: node.getText(source).slice(0, 120) });
        }
      }
      ts.forEachChild(node, visit);
    };
    visit(source);
  }
  return result;
}
