// The messages under the editor: the checker's findings in the editor's text (replaced as it
// changes), then what the run said on standard error and --warn's findings. A message that
// names a line leads to it when clicked.

function lineItem(text, line, onClick) {
  const item = document.createElement('li');
  item.textContent = text;
  if (line !== null) {
    item.dataset.line = String(line);
    item.className = 'to-line';
    item.title = `show line ${line}`;
    item.addEventListener('click', onClick);
  }
  return item;
}

// `showLine(line)` shows a line of the editor's script, `showFileLine(file, line)` a line of
// the script FILE as the run named it.
export function createMessages({findingsList, messagesList, showLine, showFileLine}) {
  return {
    findings(found) {
      findingsList.replaceChildren(...found.map((f) => lineItem(`line ${f.line}: ${f.message}`, f.line, () => showLine(f.line))));
    },
    // A line of standard error or of --warn: "FILE:LINE: warning: ...", with a column after the
    // line or not, "FILE:LINE: error: ..." and "... in FILE line N" lead to their line.
    add(text) {
      const found = /^(.+?):(\d+)(?::\d+)?: (?:warning|error): /.exec(text) ?? /in (\S+) line (\d+)$/.exec(text);
      const line = found ? Number(found[2]) : null;
      messagesList.append(lineItem(text, line, () => showFileLine(found[1], line)));
    },
    clear() { messagesList.replaceChildren(); },
  };
}
