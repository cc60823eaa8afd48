// The script editor (CodeMirror): line numbers, the language's highlighting, and the checker's
// findings marked at their lines as the text changes (the checker runs in the module, as
// --check does).
import {defaultKeymap, history, historyKeymap, indentWithTab, insertNewline} from '@codemirror/commands';
import {bracketMatching, syntaxHighlighting} from '@codemirror/language';
import {forceLinting, lintGutter, linter} from '@codemirror/lint';
import {highlightSelectionMatches, search, searchKeymap} from '@codemirror/search';
import {EditorState} from '@codemirror/state';
import {
  EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, highlightSpecialChars, keymap,
  lineNumbers,
} from '@codemirror/view';

import {scriptHighlighter, scriptLanguage} from './language.js';

// `parent` gets the editor; `check(text)` resolves to the findings [{line, message}] (null
// when the checker cannot answer), which go to `onFindings(findings, text)` too; `onChange()`
// follows every edit; `keys` are extra key bindings ({key, run}).
export function createEditor({parent, check, onChange, onFindings, keys = []}) {
  const lint = linter(async (view) => {
    const text = view.state.doc.toString();
    const findings = await check(text);
    if (findings === null || view.state.doc.toString() !== text) return [];
    onFindings(findings, text);
    return findings.filter((f) => f.line >= 1 && f.line <= view.state.doc.lines).map((f) => {
      const line = view.state.doc.line(f.line);
      return {from: line.from, to: Math.max(line.from, line.to), severity: 'warning', message: f.message, source: 'check'};
    });
  }, {delay: 250});

  const view = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars(), history(), drawSelection(),
        bracketMatching(), highlightActiveLine(), highlightSelectionMatches(), search(),
        scriptLanguage, syntaxHighlighting(scriptHighlighter), lint, lintGutter(),
        // A new line starts at its first column: leading blanks mean nothing to the loader,
        // and a tab hides a keyword from it.
        keymap.of([...keys, {key: 'Enter', run: insertNewline}, ...defaultKeymap, ...historyKeymap,
                   ...searchKeymap, indentWithTab]),
        EditorView.contentAttributes.of({'id': 'script', 'aria-label': 'the script', 'spellcheck': 'false'}),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange();
        }),
      ],
    }),
  });

  return {
    view,
    get text() { return view.state.doc.toString(); },
    set text(text) {
      view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: text}, selection: {anchor: 0}, scrollIntoView: true});
    },
    // Puts the cursor on line `number` (from 1) with the line selected, and the editor in view.
    showLine(number) {
      const doc = view.state.doc;
      const line = doc.line(Math.min(Math.max(1, number), doc.lines));
      view.dispatch({selection: {anchor: line.from, head: line.to}, scrollIntoView: true});
      view.focus();
    },
    checkAgain() { forceLinting(view); },
    focus() { view.focus(); },
  };
}
