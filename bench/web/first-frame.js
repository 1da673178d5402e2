// Injected before any page script: notes the first canvas draw that leaves
// non-black pixels, and the timestamp of the animation frame that carries it
// (the frame's begin time as Chromium hands it to requestAnimationFrame).
(() => {
  const mark = { draw: null, frame: null, width: 0, height: 0, image: null, inWorker: false };
  Object.defineProperty(window, "__benchFirstFrame", { value: mark });

  // Timestamp of the frame whose callbacks are running, so that a draw
  // inside a callback is credited to that frame and not the next one.
  let frameNow = null;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      const outer = frameNow;
      frameNow = ts;
      try {
        return cb(ts);
      } finally {
        frameNow = outer;
      }
    });

  let probe = null;
  let probeCtx = null;
  let probing = false;
  let queued = false;
  const lit = (canvas) => {
    if (!canvas.width || !canvas.height) return false;
    probing = true;
    try {
      probe ??= document.createElement("canvas");
      probe.width = canvas.width;
      probe.height = canvas.height;
      probeCtx = probe.getContext("2d", { willReadFrequently: true });
      probeCtx.drawImage(canvas, 0, 0);
      const d = probeCtx.getImageData(0, 0, probe.width, probe.height).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] > 96) return true;
      return false;
    } finally {
      probing = false;
    }
  };
  const seen = (canvas) => {
    if (mark.draw !== null || queued || probing || !(canvas instanceof HTMLCanvasElement)) return;
    queued = true;
    // Still within the task that drew, so a WebGL drawing buffer is intact.
    queueMicrotask(() => {
      queued = false;
      if (mark.draw !== null || !lit(canvas)) return;
      mark.draw = performance.now();
      mark.width = canvas.width;
      mark.height = canvas.height;
      mark.image = probe.toDataURL("image/png");
      // Done: the probe's bitmap would stay in the page's memory, which is measured.
      probe.width = probe.height = 0;
      probe = probeCtx = null;
      if (frameNow !== null) mark.frame = frameNow;
      else raf((ts) => (mark.frame = ts));
    });
  };
  const hook = (proto, names) => {
    for (const name of names) {
      const orig = proto[name];
      if (typeof orig !== "function") continue;
      proto[name] = function (...args) {
        const r = orig.apply(this, args);
        seen(this.canvas);
        return r;
      };
    }
  };
  hook(CanvasRenderingContext2D.prototype, ["putImageData", "drawImage", "fillText", "fillRect"]);
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (gl) hook(gl.prototype, ["drawArrays", "drawElements"]);
  }
  if (window.ImageBitmapRenderingContext) hook(ImageBitmapRenderingContext.prototype, ["transferFromImageBitmap"]);
  const transfer = HTMLCanvasElement.prototype.transferControlToOffscreen;
  if (transfer) {
    HTMLCanvasElement.prototype.transferControlToOffscreen = function () {
      mark.inWorker = true;
      return transfer.call(this);
    };
  }
})();
