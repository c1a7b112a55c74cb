// The page's side of the platform layer, called from C++.
mergeInto(LibraryManager.library, {
  // Written files reach the browser's storage soon after each atomic write. Writes that come while a
  // sync runs are gathered into one more sync after it.
  // dynCall: SDL's browser code calls it and this toolchain leaves it out unless something asks.
  gravhand_files_changed__deps: ['$FS', '$dynCall'],
  gravhand_files_changed: function () {
    var state = Module.gravhandSync || (Module.gravhandSync = { running: false, again: false, failures: 0 });
    if (state.running) { state.again = true; return; }
    var run = function () {
      state.running = true;
      state.again = false;
      FS.syncfs(false, function (err) {
        state.running = false;
        if (err) {
          // A file written or removed while the copy ran makes it fail; the next copy finds it settled.
          if (++state.failures >= 3) {
            console.error('ERROR: the progress cannot be saved to the browser\'s storage: ' + err);
            state.failures = 0;
          }
          state.again = true;
          setTimeout(function () { if (!state.running && state.again) run(); }, 200);
          return;
        }
        state.failures = 0;
        if (state.again) run();
      });
    };
    run();
  },

  // Video: one <video> element per open clip, fed from the file in the program's file system.
  $gravhandVideos: { next: 1, open: {} },
  gravhand_video_open__deps: ['$gravhandVideos', '$FS'],
  gravhand_video_open: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    var video = document.createElement('video');
    var url;
    if (/^https?:\/\//.test(path)) {
      // Streamed by the element itself; CORS keeps its pictures readable for the texture.
      video.crossOrigin = 'anonymous';
      url = path;
    } else {
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { return 0; }
      url = URL.createObjectURL(new Blob([bytes], { type: 'video/mp4' }));
    }
    video.muted = true;
    video.playsInline = true;
    video.preload = 'auto';
    var clip = { video: video, url: url, failed: false, canvas: null };
    video.onerror = function () { clip.failed = true; };
    video.src = url;
    var playing = video.play();
    if (playing && playing.catch) playing.catch(function () {});
    var id = gravhandVideos.next++;
    gravhandVideos.open[id] = clip;
    return id;
  },
  gravhand_video_state__deps: ['$gravhandVideos'],
  gravhand_video_state: function (id, widthPtr, heightPtr, durationPtr) {
    var clip = gravhandVideos.open[id];
    if (!clip || clip.failed) return -1;
    var v = clip.video;
    if (v.readyState < 2 || !v.videoWidth) return 0;
    HEAP32[widthPtr >> 2] = v.videoWidth;
    HEAP32[heightPtr >> 2] = v.videoHeight;
    HEAPF64[durationPtr >> 3] = isFinite(v.duration) ? v.duration : 0;
    return 1;
  },
  gravhand_video_frame__deps: ['$gravhandVideos'],
  gravhand_video_frame: function (id, pixelsPtr, width, height) {
    var clip = gravhandVideos.open[id];
    if (!clip || clip.failed || clip.video.readyState < 2) return 0;
    if (!clip.canvas) {
      clip.canvas = document.createElement('canvas');
      clip.context = clip.canvas.getContext('2d', { willReadFrequently: true });
    }
    if (clip.canvas.width !== width || clip.canvas.height !== height) {
      clip.canvas.width = width;
      clip.canvas.height = height;
    }
    clip.context.drawImage(clip.video, 0, 0, width, height);
    var data = clip.context.getImageData(0, 0, width, height).data;
    HEAPU8.set(data, pixelsPtr);
    return 1;
  },
  gravhand_video_rewind__deps: ['$gravhandVideos'],
  gravhand_video_rewind: function (id) {
    var clip = gravhandVideos.open[id];
    if (!clip) return;
    clip.video.currentTime = 0;
    var playing = clip.video.play();
    if (playing && playing.catch) playing.catch(function () {});
  },
  gravhand_video_close__deps: ['$gravhandVideos'],
  gravhand_video_close: function (id) {
    var clip = gravhandVideos.open[id];
    if (!clip) return;
    clip.video.pause();
    clip.video.removeAttribute('src');
    clip.video.load();
    URL.revokeObjectURL(clip.url);
    delete gravhandVideos.open[id];
  },
});
