// The page for those who cannot see the screen or hold a mouse: the switches (screen reader,
// mouse keys, high contrast, zoom), kept for the next visit, and the screen reader's panel
// beside the canvas: a live region that says what the desktop and the text screen do, the
// desktop's windows and buttons as a list whose buttons press the emulated ones, and the text
// screen's lines with the cursor's line. The module looks only while the screen reader's
// switch is on (worker.js, vx_said and vx_described).
const kSwitches = 'voranex.access';
// The live region keeps this many lines.
const kLogLines = 60;

// `post(message)` goes to the worker; `input(message)` is input for the run, counted with the
// keys and clicks (the press of a button in the list); `onZoom(steps)` and `onContrast()` tell
// the screen.
export function createAccess({$, post, input, onZoom, onContrast}) {
  const boxes = {speak: $('speak'), mouseKeys: $('mouse-keys'), highContrast: $('high-contrast')};
  const zoom = $('zoom');
  const reader = $('reader');
  const log = $('reader-log');
  const desktopPane = $('reader-desktop');
  const lines = $('reader-lines');
  const cursorLine = $('reader-cursor');
  let described = null;

  let saved = {};
  try {
    saved = JSON.parse(localStorage.getItem(kSwitches) ?? '{}') ?? {};
  } catch {
    saved = {};
  }
  for (const [name, box] of Object.entries(boxes)) box.checked = saved[name] === true;
  zoom.value = String(saved.zoom ?? 0);

  const switches = () => ({speak: boxes.speak.checked, mouseKeys: boxes.mouseKeys.checked,
                           highContrast: boxes.highContrast.checked});

  function changed() {
    localStorage.setItem(kSwitches, JSON.stringify({...switches(), zoom: Number(zoom.value)}));
    reader.hidden = !boxes.speak.checked;
    post({type: 'access', ...switches()});
    onZoom(Number(zoom.value));
  }
  for (const box of Object.values(boxes)) box.addEventListener('change', changed);
  boxes.highContrast.addEventListener('change', onContrast);
  zoom.addEventListener('change', changed);

  function say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    log.append(line);
    while (log.childElementCount > kLogLines) log.firstElementChild.remove();
    log.scrollTop = log.scrollHeight;  // the newest in view
  }

  // The windows top first, each a button that presses its title bar (bringing it up), and its
  // buttons, which press the emulated ones; a pressed one is shown pressed.
  function showDesktop(desktop) {
    // The button that has the focus keeps it through the new list.
    const focused = desktopPane.contains(document.activeElement) ? document.activeElement : null;
    const key = focused === null ? null : `${focused.dataset.window ?? ''}/${focused.dataset.button ?? ''}`;
    desktopPane.replaceChildren();
    if (!desktop.shown) {
      desktopPane.textContent = 'no desktop';
      return;
    }
    const windows = document.createElement('ul');
    windows.setAttribute('aria-label', 'windows');
    for (const window of desktop.windows) {
      const item = document.createElement('li');
      const title = document.createElement('button');
      title.textContent = `window: ${window.title}`;
      title.dataset.window = window.number;
      title.dataset.button = '';
      if (window.active) title.setAttribute('aria-current', 'true');
      title.addEventListener('click', () => input({type: 'press', id: 0, window: window.number}));
      item.append(title);
      const buttons = document.createElement('ul');
      buttons.setAttribute('aria-label', `buttons of ${window.title}`);
      for (const button of window.buttons) {
        const entry = document.createElement('li');
        const press = document.createElement('button');
        press.textContent = button.label;
        press.dataset.button = button.id;
        press.dataset.window = window.number;
        press.setAttribute('aria-pressed', button.pressed ? 'true' : 'false');
        press.disabled = !button.reachable;
        press.addEventListener('click', () => input({type: 'press', id: button.id, window: window.number}));
        entry.append(press);
        buttons.append(entry);
      }
      if (window.buttons.length > 0) item.append(buttons);
      windows.append(item);
    }
    desktopPane.append(windows);
    if (key === null) return;
    for (const button of desktopPane.querySelectorAll('button'))
      if (`${button.dataset.window ?? ''}/${button.dataset.button ?? ''}` === key) button.focus();
  }

  function showText({text, cursor, showsText}) {
    lines.replaceChildren(...text.map((line, row) => {
      const item = document.createElement('li');
      item.value = row + 1;  // the line's number on the screen
      item.textContent = line;
      if (showsText && row === cursor.row) item.setAttribute('aria-current', 'true');
      return item;
    }).filter((item) => item.textContent !== '' || item.hasAttribute('aria-current')));
    const line = text[cursor.row] ?? '';
    cursorLine.textContent = showsText ? `cursor on line ${cursor.row + 1}: ${line.trim() === '' ? 'blank' : line}`
                                       : 'the desktop is shown';
  }

  reader.hidden = !boxes.speak.checked;
  return {
    get switches() { return switches(); },
    get zoom() { return Number(zoom.value); },
    // Ctrl+F7, Ctrl+F8 and the zoom keys on the screen.
    toggle(name) {
      boxes[name].checked = !boxes[name].checked;
      if (name === 'highContrast') onContrast();
      changed();
    },
    zoomBy(steps) {
      zoom.value = String(Math.min(4, Math.max(0, Number(zoom.value) + steps)));
      changed();
    },
    // What the worker sends with the screen reader's switch on.
    heard({said, described: description}) {
      for (const line of said.split('\n')) if (line !== '') say(line);
      if (description === '') return;
      described = JSON.parse(description);
      showDesktop(described.desktop);
      showText(described);
    },
    say,
    get described() { return described; },
  };
}
