// The screen: the canvas that shows the frames, fitted to its area, and the visitor's keys,
// mouse and touches, which reach the emulated PC while it has the focus. A touch is the
// left button: a tap clicks, a drag drags. On touch devices a row of keys (Esc, Tab, Enter,
// the arrows, and the on-screen keyboard) stands under the screen.

// The page's own keys on the screen, as in the window: Alt+Enter full screen, Ctrl+F5 a
// screenshot, Ctrl+Alt+F5 or Ctrl+F6 a recording started or stopped, Ctrl+F7 mouse keys,
// Ctrl+F8 high contrast, Ctrl+Plus, Ctrl+Minus and Ctrl+0 the zoom.
function ownKey(event) {
  if (event.key === 'Enter' && event.altKey) return 'fullScreen';
  if (event.key === 'F7' && event.ctrlKey) return 'mouseKeys';
  if (event.key === 'F8' && event.ctrlKey) return 'highContrast';
  if ((event.key === '+' || event.key === '=') && event.ctrlKey) return 'zoomIn';
  if (event.key === '-' && event.ctrlKey) return 'zoomOut';
  if (event.key === '0' && event.ctrlKey) return 'zoomOff';
  if (event.key === 'F5' && event.ctrlKey && event.altKey) return 'record';
  if (event.key === 'F6' && event.ctrlKey) return 'record';
  if (event.key === 'F5' && event.ctrlKey) return 'screenshot';
  return null;
}

function keyFlags(event) {
  const state = (name) => event.getModifierState?.(name) ?? false;
  return (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (state('NumLock') ? 4 : 0) | (state('CapsLock') ? 8 : 0) |
         (state('AltGraph') ? 16 : 0);
}

// `input(message)` hands a key or mouse message to the run; `actions` are the page's own:
// fullScreen, screenshot, record; `onFirstTouch()` follows the first press (sound may start).
export function createScreen({canvas, area, keyRow, input, actions, onFirstTouch, onBlur}) {
  const context = canvas.getContext('2d', {alpha: false});
  let scale = 1;
  let zoom = 0;  // whole scales above the largest that fits
  let buttons = 0;
  let firstFrameMilliseconds = null;
  let frames = 0;

  // Whole device pixels per screen pixel when the area has room for them (the picture stays
  // sharp, and the pointer's place falls in the screen pixel under it); scaled down to fit,
  // keeping its shape, when it has not.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.min(area.clientWidth * ratio / canvas.width, area.clientHeight * ratio / canvas.height);
    scale = room >= 1 ? Math.floor(room) : Math.max(room, 0.05);
    if (zoom > 0) scale = Math.max(1, Math.floor(room)) + zoom;
    area.classList.toggle('zoomed', zoom > 0);
    canvas.style.width = `${canvas.width * scale / ratio}px`;
    canvas.style.height = `${canvas.height * scale / ratio}px`;
    canvas.style.transform = '';
    if (scale < 1) return;
    const box = canvas.getBoundingClientRect();
    const dx = Math.round(box.left * ratio) / ratio - box.left, dy = Math.round(box.top * ratio) / ratio - box.top;
    canvas.style.transform = `translate(${dx}px, ${dy}px)`;
  }

  function show({width, height, pixels}) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
    if (firstFrameMilliseconds === null) firstFrameMilliseconds = performance.now();
    ++frames;
  }

  // The screen pixel under the pointer.
  function pixelAt(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    return {x: Math.min(Math.max(x, 0), canvas.width - 1), y: Math.min(Math.max(y, 0), canvas.height - 1)};
  }

  function mouse(event, held) {
    const {x, y} = pixelAt(event);
    buttons = held;
    input({type: 'mouse', x, y, buttons});
  }

  function key(event, down) {
    // The browser keeps its own full screen and its developer tools.
    if (event.key === 'F11' || event.key === 'F12' || event.metaKey) return;
    event.preventDefault();
    const own = ownKey(event);
    if (own !== null) {
      if (down && !event.repeat) actions[own]();
      return;
    }
    input({type: 'key', key: event.key, code: event.code, down, flags: keyFlags(event)});
  }

  canvas.addEventListener('keydown', (event) => key(event, true));
  canvas.addEventListener('keyup', (event) => key(event, false));
  canvas.addEventListener('blur', onBlur);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('pointerdown', (event) => {
    onFirstTouch();
    canvas.focus();
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    // A finger comes down where it touches: the pointer moves there before the button goes down.
    if (event.pointerType !== 'mouse') mouse(event, 0);
    mouse(event, event.pointerType === 'mouse' ? event.buttons & 7 : 1);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse') mouse(event, event.buttons & 7);
    else if (buttons !== 0) mouse(event, 1);
  });
  const release = (event) => {
    if (event.pointerType === 'mouse') mouse(event, event.buttons & 7);
    else if (buttons !== 0) mouse(event, 0);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  window.addEventListener('resize', fit);
  new ResizeObserver(fit).observe(area);
  document.addEventListener('fullscreenchange', () => {
    fit();
    canvas.focus();
  });

  // The row of keys for touch devices: each press is the key pressed and let go.
  const touchKeys = {Esc: 'Escape', Tab: 'Tab', Enter: 'Enter', '←': 'ArrowLeft', '↑': 'ArrowUp', '↓': 'ArrowDown',
                     '→': 'ArrowRight', '⌫': 'Backspace'};
  const press = (name) => {
    input({type: 'key', key: name, code: name, down: true, flags: 0});
    input({type: 'key', key: name, code: name, down: false, flags: 0});
  };
  for (const [label, name] of Object.entries(touchKeys)) {
    const button = document.createElement('button');
    button.textContent = label;
    button.title = name;
    button.dataset.key = name;
    button.addEventListener('pointerdown', (event) => event.preventDefault());  // the screen keeps the focus
    button.addEventListener('click', () => press(name));
    keyRow.append(button);
  }
  // The on-screen keyboard: a text field that hands on what is typed into it.
  const typing = document.createElement('input');
  typing.id = 'typing';
  typing.setAttribute('aria-label', 'type at the emulated keyboard');
  typing.autocapitalize = 'off';
  typing.autocomplete = 'off';
  typing.placeholder = 'type…';
  typing.addEventListener('input', () => {
    for (const character of typing.value) {
      input({type: 'key', key: character, code: '', down: true, flags: 0});
      input({type: 'key', key: character, code: '', down: false, flags: 0});
    }
    typing.value = '';
  });
  // The keys that type no text (Enter, Backspace, the arrows) go on as they are.
  typing.addEventListener('keydown', (event) => {
    if (!Object.values(touchKeys).includes(event.key)) return;
    event.preventDefault();
    press(event.key);
  });
  keyRow.append(typing);
  const touchDevice = navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  keyRow.hidden = !touchDevice;

  fit();
  return {
    show,
    fit,
    get scale() { return scale; },
    setZoom(steps) {
      zoom = steps;
      fit();
    },
    get firstFrameMilliseconds() { return firstFrameMilliseconds; },
    get frames() { return frames; },
    toggleFullScreen() {
      if (document.fullscreenElement) document.exitFullscreen();
      else area.requestFullscreen?.();
    },
    focus() { canvas.focus(); },
  };
}
