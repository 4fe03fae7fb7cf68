// The page's side of the browser console: the VGA text screen on the canvas, its text for
// screen readers, the keys, the PC speaker tone, and the end of the program.
(function () {
  var COLUMNS = 80;
  var ROWS = 25;
  var CELL_WIDTH = 8;
  var CELL_HEIGHT = 16;

  // The VGA's default text palette: 6-bit DAC levels 0, 21, 42 and 63 as 8-bit values.
  var PALETTE = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];

  // The VGA counts frames at 70 Hz: blinking characters toggle every 16 frames, the cursor
  // every 8. Its underline is the cell's two bottom scan lines; insert mode shows the
  // lower half.
  var FRAME_MS = 1000 / 70;
  var CHARACTER_PHASE_FRAMES = 16;
  var CURSOR_PHASE_FRAMES = 8;
  var UNDERLINE_TOP = 14;
  var HALF_BLOCK_TOP = 8;

  // The PC speaker's beep: the timer's 1193182 Hz divided by 1331.
  var TONE_HZ = 1193182 / 1331;
  var TONE_GAIN = 0.06;

  // CSS pixels kept free under the screen, for a line of notes.
  var NOTE_ROOM = 48;

  // Bits of an event handed to the program (see console/browser/browser_backend.cpp).
  var SHIFT = 1, CTRL = 2, ALT = 4, ALT_GRAPH = 8, PASTED = 16, CHARACTER_SHIFT = 5;

  var glyphs = (function () {
    var text = atob(VGA_FONT);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  })();

  // Colours as the canvas stores them: bytes R, G, B, A in memory.
  var pixels = PALETTE.map(function (rgb) {
    var bytes = new Uint8Array([rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff, 0xff]);
    return new Uint32Array(bytes.buffer)[0];
  });

  var canvas, context, image, imagePixels, rowElements;
  var cells = new Uint8Array(COLUMNS * ROWS * 2);
  var blinkingCells = [];
  var cursor = { visible: false, halfBlock: false, row: 1, column: 1 };
  var shownCharacterPhase = true;
  var shownCursorPhase = true;
  var blinkTimer = null;
  var events = [];
  var wake = null;
  var audio = null;
  var running = true;

  // The frame counter at time t; a toggle time itself counts as the new frame, so that a
  // timer that wakes at it finds the new phase.
  function frameAt(t) {
    return Math.floor(t / FRAME_MS + 1e-6);
  }
  function characterPhase(t) {
    return Math.floor(frameAt(t) / CHARACTER_PHASE_FRAMES) % 2 === 0;
  }
  function cursorPhase(t) {
    return Math.floor(frameAt(t) / CURSOR_PHASE_FRAMES) % 2 === 0;
  }
  function nextToggle(t, frames) {
    return (Math.floor(frameAt(t) / frames) + 1) * frames * FRAME_MS;
  }

  function drawCell(index) {
    var code = cells[index * 2];
    var attribute = cells[index * 2 + 1];
    var background = pixels[(attribute >> 4) & 7];
    var foreground = pixels[attribute & 15];
    var cursorForeground = foreground;
    if ((attribute & 0x80) !== 0 && !shownCharacterPhase) foreground = background;
    var column = index % COLUMNS;
    var row = (index - column) / COLUMNS;
    var cursorTop = CELL_HEIGHT;
    if (cursor.visible && shownCursorPhase && cursor.row === row + 1 && cursor.column === column + 1)
      cursorTop = cursor.halfBlock ? HALF_BLOCK_TOP : UNDERLINE_TOP;
    var at = row * CELL_HEIGHT * COLUMNS * CELL_WIDTH + column * CELL_WIDTH;
    for (var y = 0; y < CELL_HEIGHT; ++y, at += COLUMNS * CELL_WIDTH) {
      var bits = y >= cursorTop ? 0xff : glyphs[code * CELL_HEIGHT + y];
      var ink = y >= cursorTop ? cursorForeground : foreground;
      for (var x = 0; x < CELL_WIDTH; ++x)
        imagePixels[at + x] = (bits & (0x80 >> x)) !== 0 ? ink : background;
    }
  }

  // Puts the drawn rows from..to (0-based) on the canvas.
  function showRows(from, to) {
    if (from > to) return;
    context.putImageData(image, 0, 0, 0, from * CELL_HEIGHT, COLUMNS * CELL_WIDTH,
                         (to - from + 1) * CELL_HEIGHT);
  }

  function cursorIndex() {
    return (cursor.row - 1) * COLUMNS + (cursor.column - 1);
  }

  // Wakes only when something blinks, at its next toggle: no frame loop.
  function scheduleBlink(from) {
    if (blinkTimer !== null) clearTimeout(blinkTimer);
    blinkTimer = null;
    if (blinkingCells.length === 0 && !cursor.visible) return;
    var now = from === undefined ? performance.now() : Math.max(from, performance.now());
    var at = Infinity;
    if (blinkingCells.length > 0) at = nextToggle(now, CHARACTER_PHASE_FRAMES);
    if (cursor.visible) at = Math.min(at, nextToggle(now, CURSOR_PHASE_FRAMES));
    blinkTimer = setTimeout(function () { toggleBlink(at); }, at - performance.now());
  }

  function toggleBlink(at) {
    blinkTimer = null;
    var t = Math.max(at, performance.now());
    var characters = characterPhase(t);
    var cursorOn = cursorPhase(t);
    var from = ROWS, to = -1;
    function redraw(index) {
      drawCell(index);
      var row = Math.floor(index / COLUMNS);
      from = Math.min(from, row);
      to = Math.max(to, row);
    }
    if (characters !== shownCharacterPhase) {
      shownCharacterPhase = characters;
      blinkingCells.forEach(redraw);
    }
    if (cursorOn !== shownCursorPhase) {
      shownCursorPhase = cursorOn;
      if (cursor.visible) redraw(cursorIndex());
    }
    showRows(from, to);
    scheduleBlink(t);
  }

  function present(newCells, text, cursorVisible, halfBlock, row, column) {
    var now = performance.now();
    shownCharacterPhase = characterPhase(now);
    shownCursorPhase = cursorPhase(now);
    var oldCursor = cursor.visible ? cursorIndex() : -1;
    cursor = { visible: cursorVisible, halfBlock: halfBlock, row: row, column: column };
    var newCursor = cursor.visible ? cursorIndex() : -1;
    var from = ROWS, to = -1;
    blinkingCells = [];
    for (var i = 0; i < COLUMNS * ROWS; ++i) {
      var changed = newCells[i * 2] !== cells[i * 2] || newCells[i * 2 + 1] !== cells[i * 2 + 1];
      var blinks = (newCells[i * 2 + 1] & 0x80) !== 0;
      if (blinks) blinkingCells.push(i);
      if (changed || blinks || i === oldCursor || i === newCursor) {
        cells[i * 2] = newCells[i * 2];
        cells[i * 2 + 1] = newCells[i * 2 + 1];
        drawCell(i);
        var r = Math.floor(i / COLUMNS);
        from = Math.min(from, r);
        to = Math.max(to, r);
      }
    }
    showRows(from, to);
    showText(text);
    scheduleBlink();
  }

  // The text copy changes only in the rows that changed, so that a screen reader
  // announces those.
  function showText(text) {
    var lines = text.split("\n");
    for (var r = 0; r < ROWS; ++r)
      if (rowElements[r].textContent !== lines[r]) rowElements[r].textContent = lines[r];
  }

  function audioContext() {
    if (audio === null) {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      audio = new Context();
    }
    if (audio.state === "suspended") audio.resume();
    return audio;
  }

  function bell(milliseconds) {
    var context = audioContext();
    if (context === null) return;
    var oscillator = context.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = TONE_HZ;
    var gain = context.createGain();
    gain.gain.value = TONE_GAIN;
    oscillator.connect(gain);
    gain.connect(context.destination);
    var start = context.currentTime;
    oscillator.start(start);
    oscillator.stop(start + milliseconds / 1000);
  }

  function post(event) {
    events.push(event);
    if (wake !== null) {
      var resolve = wake;
      wake = null;
      resolve();
    }
  }

  function waitForEvent(deadline) {
    if (events.length > 0) return Promise.resolve();
    return new Promise(function (resolve) {
      var timer = null;
      wake = function () {
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (deadline >= 0) {
        timer = setTimeout(function () {
          wake = null;
          resolve();
        }, Math.max(0, Math.ceil(deadline - performance.now())));
      }
    });
  }

  function nextEvent(write) {
    if (events.length === 0) return -1;
    var event = events.shift();
    write(event.code, event.name);
    return event.bits;
  }

  // Keys left to the browser: the paste shortcuts (the paste comes as text), the system
  // key's combinations, and F6, the way by keyboard to the address bar.
  function leftToBrowser(e) {
    if (e.metaKey || e.key === "F6") return true;
    if (e.key === "V" && e.ctrlKey && e.shiftKey && !e.altKey) return true;
    return e.key === "Insert" && e.shiftKey && !e.ctrlKey && !e.altKey;
  }

  function onKeyDown(e) {
    if (!running || leftToBrowser(e)) return;
    e.preventDefault();
    audioContext();
    var characters = Array.from(e.key);
    var character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    var bits = (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) |
               (e.getModifierState("AltGraph") ? ALT_GRAPH : 0);
    post({ bits: bits | (character << CHARACTER_SHIFT), code: e.code,
           name: character === 0 ? e.key : "" });
  }

  function onPaste(e) {
    if (!running) return;
    e.preventDefault();
    var text = (e.clipboardData || window.clipboardData).getData("text");
    Array.from(text.replace(/\r\n/g, "\r")).forEach(function (c) {
      post({ bits: PASTED | (c.codePointAt(0) << CHARACTER_SHIFT), code: "", name: "" });
    });
  }

  // Whole multiples of the 640x400 pixels in device pixels, so that no pixel is smeared,
  // leaving room below for the note that the program has ended; the other notes may
  // need scrolling to.
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.getElementById("room");
    var width = Math.max(room.clientWidth, 1) * ratio;
    var height = Math.max(window.innerHeight - room.offsetTop - NOTE_ROOM, 1) * ratio;
    var scale = Math.max(1, Math.floor(Math.min(width / canvas.width, height / canvas.height)));
    canvas.style.width = (canvas.width * scale) / ratio + "px";
    canvas.style.height = (canvas.height * scale) / ratio + "px";
  }

  function end(status) {
    running = false;
    // As on the PC after a program: its last screen, with the cursor back in its shape.
    cursor = { visible: true, halfBlock: false, row: cursor.row, column: cursor.column };
    drawCell(cursorIndex());
    showRows(cursor.row - 1, cursor.row - 1);
    scheduleBlink();
    document.getElementById("ended-status").textContent = String(status);
    document.getElementById("ended").hidden = false;
  }

  function setUp() {
    canvas = document.getElementById("screen");
    context = canvas.getContext("2d", { alpha: false });
    image = context.createImageData(canvas.width, canvas.height);
    imagePixels = new Uint32Array(image.data.buffer);
    var text = document.getElementById("screen-text");
    rowElements = [];
    for (var r = 0; r < ROWS; ++r) {
      var row = document.createElement("div");
      text.appendChild(row);
      rowElements.push(row);
    }
    for (var i = 0; i < COLUMNS * ROWS; ++i) {
      cells[i * 2] = 32;
      cells[i * 2 + 1] = 0x07;
      drawCell(i);
    }
    showRows(0, ROWS - 1);
    canvas.addEventListener("keydown", onKeyDown);
    document.addEventListener("paste", onPaste);
    canvas.addEventListener("pointerdown", function () { canvas.focus(); audioContext(); });
    document.getElementById("again").addEventListener("click", function () { location.reload(); });
    var full = document.getElementById("full-screen");
    full.addEventListener("click", function () {
      document.documentElement.requestFullscreen().then(function () {
        if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock();
      }).catch(function () {}).then(function () { canvas.focus(); });
    });
    window.addEventListener("resize", fitCanvas);
    fitCanvas();
    // Keys typed before the program starts wait for it, as in a PC's keyboard buffer.
    canvas.focus();
  }

  setUp();
  Module.page = {
    present: present, bell: bell, waitForEvent: waitForEvent,
    nextEvent: nextEvent, end: end,
  };
})();
