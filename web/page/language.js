// The script language for the editor: comments (a line whose first three characters are
// "rem", and everything after an apostrophe), quoted strings, the statement in a line's first
// place and the fixed words after it, the three kinds of names (integer %, double #, string $),
// the built-in functions and numbers. A line is read as the loader and the tokenizer read it:
// blanks, parentheses and commas end a word, and a keyword is one only as a line's first word.
import {StreamLanguage} from '@codemirror/language';
import {Tag, tagHighlighter, tags} from '@lezer/highlight';
// The statement keywords, the words in their forms' fixed places and the built-in functions:
// the program's own, which the build writes into script-words.mjs (web/ScriptWords.cpp).
import {kFixedWords, kFunctions, kStatements} from 'script-words';

// Tags of their own for the three kinds of names, each a kind of variable name.
export const nameTags = {
  integer: Tag.define(tags.variableName),
  double: Tag.define(tags.variableName),
  string: Tag.define(tags.variableName),
};

const kNameKinds = {'%': 'integerName', '#': 'doubleName', '$': 'stringName'};

export const scriptLanguage = StreamLanguage.define({
  name: 'voranex',
  startState: () => ({word: 0, first: ''}),
  token(stream, state) {
    if (stream.sol()) {
      state.word = 0;
      state.first = '';
      if (stream.match(/^ *rem/i)) {
        stream.skipToEnd();
        return 'comment';
      }
    }
    if (stream.eatSpace() || stream.eat(/[(),;{}]/)) return null;
    if (stream.eat("'")) {
      stream.skipToEnd();
      return 'comment';
    }
    state.word += 1;
    if (stream.eat('"')) {
      stream.skipTo('"') ? stream.next() : stream.skipToEnd();
      return 'string';
    }
    if (stream.match(/^(&h[0-9a-f]+|&o?[0-7]+|[0-9]+(\.[0-9]*)?([ed][-+]?[0-9]+)?|\.[0-9]+)/i)) return 'number';
    const word = stream.match(/^[^ (),;{}"']+/);
    if (!word) {
      stream.next();
      return null;
    }
    const text = word[0].toLowerCase();
    if (state.word === 1) state.first = text;
    if (state.word === 1 && kStatements.has(text)) return 'keyword';
    if (state.word > 1 && kStatements.has(state.first) && kFixedWords.has(text)) return 'keyword';
    if (text === 'mod') return 'operator';  // the remainder, as the evaluators read it
    if (kFunctions.has(text)) return 'function';
    const kind = kNameKinds[text[text.length - 1]];
    if (kind && /^[a-z]/.test(text)) return kind;
    return /^[<>=+\-*/]+$/.test(text) ? 'operator' : null;
  },
  tokenTable: {
    integerName: nameTags.integer,
    doubleName: nameTags.double,
    stringName: nameTags.string,
    function: tags.function(tags.variableName),
  },
  languageData: {commentTokens: {line: "'"}},
});

// Fixed class names (style.css colours them), which the tests can look for.
export const scriptHighlighter = tagHighlighter([
  {tag: tags.keyword, class: 'vx-keyword'},
  {tag: tags.string, class: 'vx-string'},
  {tag: tags.comment, class: 'vx-comment'},
  {tag: tags.number, class: 'vx-number'},
  {tag: tags.operator, class: 'vx-operator'},
  {tag: tags.function(tags.variableName), class: 'vx-function'},
  {tag: nameTags.integer, class: 'vx-integer'},
  {tag: nameTags.double, class: 'vx-double'},
  {tag: nameTags.string, class: 'vx-string-name'},
]);
