#!/usr/bin/python3
"""Trains a small edge-oriented super-resolution network (ECBSR style) and exports it as ONNX.

Training uses edge-oriented convolution blocks (3x3, 1x1-3x3, 1x1-Sobel x/y, 1x1-Laplacian
branches); for inference every block is folded into one plain 3x3 convolution, followed by
a pixel shuffle. Input and output are float RGB tensors 1x3xHxW with values 0..1.

Pictures come from Debian packages (scikit-image sample data, the MATE, Plasma, GNOME and
Lomiri backgrounds), are decoded and scaled with ffmpeg, and fall into fixed lists by name: training
photographs, held-out photographs and held-out graphics.
"""
import argparse
import concurrent.futures
import io
import json
import math
import os
import subprocess
import time

import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

SKIMAGE = "/usr/lib/python3/dist-packages/skimage/data/"
MATE = "/usr/share/backgrounds/mate/"
PLASMA = "/usr/share/wallpapers/"
GNOME = "/usr/share/backgrounds/gnome/"
LOMIRI = "/usr/share/backgrounds/"

# Photographs only teach the network what video looks like; each list is fixed by name so that the
# held-out pictures stay out of every training run.
TRAIN_PHOTOS = [
    SKIMAGE + "astronaut.png", SKIMAGE + "chelsea.png", SKIMAGE + "coffee.png",
    SKIMAGE + "hubble_deep_field.jpg", SKIMAGE + "ihc.png", SKIMAGE + "motorcycle_left.png",
    SKIMAGE + "motorcycle_right.png", SKIMAGE + "retina.jpg", SKIMAGE + "rocket.jpg",
    MATE + "nature/Blinds.jpg", MATE + "nature/Dune.jpg", MATE + "nature/Garden.jpg",
    MATE + "nature/GreenMeadow.jpg", MATE + "nature/RainDrops.jpg", MATE + "nature/TwoWings.jpg",
    MATE + "nature/YellowFlower.jpg",
    PLASMA + "ColdRipple/contents/images/2560x1600.jpg", PLASMA + "ColorfulCups/contents/images/2560x1600.jpg",
    PLASMA + "DarkestHour/contents/images/2560x1600.jpg", PLASMA + "FallenLeaf/contents/images/2560x1600.jpg",
    PLASMA + "Grey/contents/images/2560x1600.jpg", PLASMA + "summer_1am/contents/images/2560x1600.jpg",
    PLASMA + "Volna/contents/images/5120x2880.jpg",
] + [LOMIRI + n + ".jpg" for n in (
    "Bridge_by_Sander_Klootwijk", "Dragonfly_by_Bolly", "Picture_0B_by_freespace", "Picture_1A_by_freespace",
    "Wine_by_Jakkub_Mede", "aitzgorri_by_Aitzol_Berasategi", "free_by_Peter_Nerlich",
    "friends_by_Aitzol_Berasategi", "greentock_by_Peter_Nerlich", "life_by_Aitzol_Berasategi",
    "picosdeeuropa_by_Aitzol_Berasategi", "seeding_by_Clements_Engelhardt", "sunset_by_Aitzol_Berasategi",
    "Kleiber_by_Lukas_Baubkus")]
HELD_OUT_PHOTOS = [
    MATE + "nature/Aqua.jpg", MATE + "nature/FreshFlower.jpg", MATE + "nature/LadyBird.jpg",
    MATE + "nature/Storm.jpg", MATE + "nature/Wood.jpg",
    PLASMA + "BytheWater/contents/images/2560x1600.jpg", PLASMA + "EveningGlow/contents/images/2560x1600.jpg",
    PLASMA + "Kite/contents/images/2560x1600.jpg", PLASMA + "OneStandsOut/contents/images/2560x1600.jpg",
    PLASMA + "Path/contents/images/2560x1600.jpg",
]
# Drawn and rendered pictures, never trained on, measured apart.
HELD_OUT_GRAPHICS = [
    GNOME + "adwaita-l.webp", GNOME + "licorice-d.webp", GNOME + "truchet-l.webp", GNOME + "wood-l.webp",
    GNOME + "pixels-l.webp", PLASMA + "Opal/contents/images/3840x2160.png",
    PLASMA + "Altai/contents/images/5120x2880.png", PLASMA + "Honeywave/contents/images/5120x2880.jpg",
    PLASMA + "Kokkini/contents/images/3840x2160.png", PLASMA + "Shell/contents/images/5120x2880.jpg",
]
MAX_SIDE = 1024


def picture_name(path):
    if path.startswith(PLASMA):
        return path[len(PLASMA):].split("/")[0] + os.path.splitext(path)[1]
    return os.path.basename(path)


# ---------------------------------------------------------------- pictures
def probe_size(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height", "-of", "json", path],
                         check=True, capture_output=True).stdout
    s = json.loads(out)["streams"][0]
    return int(s["width"]), int(s["height"])


def ffmpeg_scale(src, w, h, flags, in_size=None, path=None):
    """Scales an RGB picture (array or file) to w x h with swscale; returns an HxWx3 uint8 array."""
    cmd = ["ffmpeg", "-v", "error"]
    if path is None:
        cmd += ["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % in_size, "-i", "-"]
        data = np.ascontiguousarray(src).tobytes()
    else:
        cmd += ["-i", path]
        data = None
    cmd += ["-frames:v", "1", "-vf", "scale=%d:%d:flags=%s" % (w, h, flags),
            "-pix_fmt", "rgb24", "-f", "rawvideo", "-"]
    out = subprocess.run(cmd, input=data, check=True, capture_output=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h, w, 3)


def load_picture(path, max_side):
    w, h = probe_size(path)
    f = min(1.0, max_side / max(w, h))
    m = 16  # both scales divide it
    w, h = int(w * f) // m * m, int(h * f) // m * m
    return ffmpeg_scale(None, w, h, "area", path=path)


def load_pictures(cache=None):
    """Returns (training, held-out photographs, held-out graphics), each a list of (name, HxWx3 uint8)."""
    groups = {"train": TRAIN_PHOTOS, "photo": HELD_OUT_PHOTOS, "graphic": HELD_OUT_GRAPHICS}
    wanted = {}
    for group, paths in groups.items():
        for path in paths:
            wanted[group + "/" + picture_name(path)] = (path, MAX_SIDE)
            if group == "train" and max(probe_size(path)) > MAX_SIDE // 2:
                # The same photograph smaller: coarser detail for the same filters.
                wanted[group + "/half-" + picture_name(path)] = (path, MAX_SIDE // 2)
    items = {}
    if cache and os.path.exists(cache):
        with np.load(cache) as z:
            items = {k: z[k] for k in z.files if k in wanted}
    missing = [k for k in wanted if k not in items]
    for k in missing:
        items[k] = load_picture(*wanted[k])
    if cache and (missing or len(items) != len(wanted)):
        np.savez(cache, **items)
    return tuple(sorted(((k.split("/", 1)[1], v) for k, v in items.items() if k.startswith(g + "/")),
                        key=lambda p: p[0]) for g in groups)


def training_pairs(train, scale, cache=None):
    """(low-resolution, picture) pairs; the reductions are kept beside the picture cache."""
    lr_cache = cache and "%s.x%d.npz" % (os.path.splitext(cache)[0], scale)
    if lr_cache and os.path.exists(lr_cache):
        with np.load(lr_cache) as z:
            if sorted(z.files) == sorted(n for n, _ in train):
                return [(z[n], hr) for n, hr in train]
    pairs = [(downscale(hr, scale), hr) for _, hr in train]
    if lr_cache:
        np.savez(lr_cache, **{n: lr for (n, _), (lr, _) in zip(train, pairs)})
    return pairs


def downscale(hr, scale, flags="bicubic", blur=0.0):
    h, w = hr.shape[:2]
    if not blur:
        return ffmpeg_scale(hr, w // scale, h // scale, flags, in_size=(w, h))
    cmd = ["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (w, h), "-i", "-",
           "-frames:v", "1", "-vf", "gblur=sigma=%.3f,scale=%d:%d:flags=%s" % (blur, w // scale, h // scale, flags),
           "-pix_fmt", "rgb24", "-f", "rawvideo", "-"]
    out = subprocess.run(cmd, input=np.ascontiguousarray(hr).tobytes(), check=True, capture_output=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h // scale, w // scale, 3)


# ---------------------------------------------------------------- degradations
# Decoded pictures reach the model through libswscale's exact conversion to RGB, as in the engine: its default
# one (no accurate rounding, chroma not interpolated) is about a code value dark.
TO_RGB = ["-vf", "scale=flags=bicubic+accurate_rnd+full_chroma_int,format=rgb24"]


def h264_frame(img, crf, preset="medium"):
    """The picture as one libx264 frame (4:2:0) decoded back to RGB, as the engine gets a decoded video frame."""
    h, w = img.shape[:2]
    enc = ["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (w, h), "-i", "-",
           "-frames:v", "1", "-c:v", "libx264", "-threads", "1", "-preset", preset, "-crf", str(crf),
           "-pix_fmt", "yuv420p", "-f", "h264", "-"]
    stream = subprocess.run(enc, input=np.ascontiguousarray(img).tobytes(), check=True, capture_output=True).stdout
    dec = ["ffmpeg", "-v", "error", "-threads", "1", "-f", "h264", "-i", "-", "-frames:v", "1"] + TO_RGB + [
           "-f", "rawvideo", "-"]
    out = subprocess.run(dec, input=stream, check=True, capture_output=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h, w, 3)


def jpeg_picture(img, quality):
    """The picture through libjpeg (4:2:0) at this quality, decoded back as the engine decodes it: ffmpeg's
    decoder, then libswscale's exact conversion to RGB (its chroma differs from libjpeg's own decoding)."""
    from PIL import Image
    buf = io.BytesIO()
    Image.fromarray(img).save(buf, "JPEG", quality=int(quality))
    h, w = img.shape[:2]
    dec = ["ffmpeg", "-v", "error", "-f", "jpeg_pipe", "-i", "-", "-frames:v", "1"] + TO_RGB + [
           "-f", "rawvideo", "-"]
    out = subprocess.run(dec, input=buf.getvalue(), check=True, capture_output=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h, w, 3)


def yuv420_frame(img):
    """The picture as an uncompressed 4:2:0 video frame turned back into RGB by libswscale, as the engine turns
    decoded frames into the model's input: chroma at half size, then the engine's exact conversion to RGB."""
    h, w = img.shape[:2]
    cmd = ["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (w, h), "-i", "-",
           "-frames:v", "1", "-pix_fmt", "yuv420p", "-f", "rawvideo", "-"]
    yuv = subprocess.run(cmd, input=np.ascontiguousarray(img).tobytes(), check=True, capture_output=True).stdout
    cmd = ["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "%dx%d" % (w, h), "-i", "-",
           "-frames:v", "1"] + TO_RGB + ["-f", "rawvideo", "-"]
    out = subprocess.run(cmd, input=yuv, check=True, capture_output=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h, w, 3)


def add_noise(img, sigma, rng):
    return np.clip(img.astype(np.float32) + rng.normal(0.0, sigma, img.shape), 0, 255).round().astype(np.uint8)


# The held-out inputs, each measured apart: (name, reduction, compression, its setting).
INPUT_KINDS = [("bicubic", "bicubic", None, 0), ("area", "area", None, 0), ("bicubic-420", "bicubic", "yuv420", 0),
               ("h264-crf18", "bicubic", "h264", 18), ("h264-crf23", "bicubic", "h264", 23),
               ("h264-crf28", "bicubic", "h264", 28), ("jpeg-q75", "bicubic", "jpeg", 75)]


def degraded_input(hr, scale, kind):
    name, flags, codec, value = next(k for k in INPUT_KINDS if k[0] == kind)
    lr = downscale(hr, scale, flags)
    if codec == "h264":
        return h264_frame(lr, value)
    if codec == "jpeg":
        return jpeg_picture(lr, value)
    if codec == "yuv420":
        return yuv420_frame(lr)
    return lr


# How each random degradation ends (after the reduction, blur and noise): shares of H.264, JPEG, an uncompressed
# 4:2:0 frame and nothing (the RGB reduction itself), and the shares of blur and noise. "compressed" is the pool the
# first degraded-input models trained on; "mixed" gives clean and mildly degraded inputs a larger share, so that one
# network serves clean and compressed inputs.
# "decoded" reduces mostly as the usual downscalers do (bicubic, the ffmpeg program's default) and rarely blurs, so
# that the clean and the compressed inputs of one reduction do not ask for different sharpening.
REDUCTIONS = ["area", "bicubic", "bilinear", "lanczos"]
POOLS = {"compressed": {"h264": 0.55, "jpeg": 0.30, "yuv420": 0.0, "blur": 0.25, "noise": 0.25, "crf": (18, 30),
                        "reductions": [0.35, 0.3, 0.25, 0.1]},
         "mixed": {"h264": 0.45, "jpeg": 0.20, "yuv420": 0.15, "blur": 0.15, "noise": 0.15, "crf": (16, 30),
                   "reductions": [0.35, 0.3, 0.25, 0.1]},
         "decoded": {"h264": 0.50, "jpeg": 0.20, "yuv420": 0.15, "blur": 0.05, "noise": 0.10, "crf": (16, 30),
                     "reductions": [0.2, 0.65, 0.1, 0.05]}}


def random_degradation(hr, scale, rng, pool="compressed"):
    """One low-resolution input as real sources make them: a reduction of some kind, now and then a little blur
    or noise, mostly H.264 or JPEG compression over the range users meet."""
    mix = POOLS[pool]
    flags = str(rng.choice(REDUCTIONS, p=mix["reductions"]))
    blur = float(rng.uniform(0.3, 0.5 * scale + 0.1)) if rng.random() < mix["blur"] else 0.0
    lr = downscale(hr, scale, flags, blur)
    recipe = [flags] + (["blur %.2f" % blur] if blur else [])
    if rng.random() < mix["noise"]:
        sigma = float(rng.uniform(0.5, 3.0))
        lr = add_noise(lr, sigma, rng)
        recipe.append("noise %.1f" % sigma)
    c = rng.random()
    if c < mix["h264"]:
        crf = int(rng.integers(mix["crf"][0], mix["crf"][1] + 1))
        preset = str(rng.choice(["veryfast", "medium", "slow"]))
        lr = h264_frame(lr, crf, preset)
        recipe.append("h264 crf %d %s" % (crf, preset))
    elif c < mix["h264"] + mix["jpeg"]:
        q = int(rng.integers(60, 96))
        lr = jpeg_picture(lr, q)
        recipe.append("jpeg q %d" % q)
    elif c < mix["h264"] + mix["jpeg"] + mix["yuv420"]:
        lr = yuv420_frame(lr)
        recipe.append("yuv420")
    return lr, " ".join(recipe)


def degraded_pairs(train, scale, variants, seed, cache=None, workers=2, pool="compressed"):
    """A pool of (degraded low-resolution, picture) pairs: per picture one clean bicubic reduction and
    variants - 1 random degradations, made once and kept beside the picture cache."""
    # "-exact": decoded inputs made with the exact conversion to RGB (older pools were a code value dark).
    pool_cache = cache and "%s.x%d.pool%s%d-%d-exact.npz" % (os.path.splitext(cache)[0], scale,
                                                       "" if pool == "compressed" else pool, variants, seed)
    keys = ["%s#%d" % (n, k) for n, _ in train for k in range(variants)]
    if pool_cache and os.path.exists(pool_cache):
        with np.load(pool_cache) as z:
            if sorted(z.files) == sorted(keys):
                hrs = dict(train)
                return [(z[k], hrs[k.rsplit("#", 1)[0]]) for k in keys]

    def make(job):
        i, (name, hr), k = job
        if k == 0:
            return downscale(hr, scale), "bicubic"
        return random_degradation(hr, scale, np.random.default_rng([seed, scale, i, k]), pool)

    jobs = [(i, item, k) for i, item in enumerate(train) for k in range(variants)]
    with concurrent.futures.ThreadPoolExecutor(workers) as ex:
        made = list(ex.map(make, jobs))
    counts = {}
    for _, recipe in made:
        kind = "h264" if "h264" in recipe else "jpeg" if "jpeg" in recipe else "yuv420" if "yuv420" in recipe else "none"
        counts[kind] = counts.get(kind, 0) + 1
    print("degraded pool: %d pairs (%s)" % (len(made), ", ".join("%s %d" % kv for kv in sorted(counts.items()))),
          flush=True)
    if pool_cache:
        np.savez(pool_cache, **{k: lr for k, (lr, _) in zip(keys, made)})
    return [(lr, job[1][1]) for (lr, _), job in zip(made, jobs)]


# ---------------------------------------------------------------- network
class SeqConv(nn.Module):
    """A 1x1 convolution followed by a 3x3 one (learned, or a fixed edge mask with learned scale)."""

    def __init__(self, kind, cin, cout, mult=2):
        super().__init__()
        self.kind = kind
        if kind == "conv1x1-conv3x3":
            mid = cout * mult
            self.conv0 = nn.Conv2d(cin, mid, 1)
            self.conv1 = nn.Conv2d(mid, cout, 3)
            return
        self.conv0 = nn.Conv2d(cin, cout, 1)
        self.scale = nn.Parameter(torch.randn(cout, 1, 1, 1) * 1e-3)
        self.bias = nn.Parameter(torch.randn(cout) * 1e-3)
        masks = {
            "sobelx": [[1, 0, -1], [2, 0, -2], [1, 0, -1]],
            "sobely": [[1, 2, 1], [0, 0, 0], [-1, -2, -1]],
            "laplacian": [[0, 1, 0], [1, -4, 1], [0, 1, 0]],
        }
        mask = torch.tensor(masks[kind], dtype=torch.float32).reshape(1, 1, 3, 3).repeat(cout, 1, 1, 1)
        self.register_buffer("mask", mask)

    def forward(self, x):
        # Padding before the 1x1 convolution puts its bias on the border, so folding is exact.
        y0 = self.conv0(F.pad(x, (1, 1, 1, 1)))
        if self.kind == "conv1x1-conv3x3":
            return self.conv1(y0)
        return F.conv2d(y0, self.scale * self.mask, self.bias, groups=y0.shape[1])

    def folded(self):
        k0, b0 = self.conv0.weight, self.conv0.bias
        if self.kind == "conv1x1-conv3x3":
            k1, b1 = self.conv1.weight, self.conv1.bias
            k = torch.einsum("omhw,mi->oihw", k1, k0[:, :, 0, 0])
            b = (k1.sum(dim=(2, 3)) @ b0) + b1
            return k, b
        k1 = self.scale * self.mask  # cout x 1 x 3 x 3
        k = k1 * k0[:, :, 0, 0].unsqueeze(-1).unsqueeze(-1)
        b = b0 * k1.sum(dim=(1, 2, 3)) + self.bias
        return k, b


class ECB(nn.Module):
    def __init__(self, cin, cout, mult=2):
        super().__init__()
        self.identity = cin == cout
        self.conv3x3 = nn.Conv2d(cin, cout, 3, padding=1)
        self.branches = nn.ModuleList(
            [SeqConv(k, cin, cout, mult) for k in ("conv1x1-conv3x3", "sobelx", "sobely", "laplacian")])

    def forward(self, x):
        y = self.conv3x3(x) + sum(b(x) for b in self.branches)
        return y + x if self.identity else y

    def folded(self):
        k, b = self.conv3x3.weight.clone(), self.conv3x3.bias.clone()
        for br in self.branches:
            kb, bb = br.folded()
            k, b = k + kb, b + bb
        if self.identity:
            for i in range(k.shape[0]):
                k[i, i, 1, 1] += 1.0
        return k, b


def upscale(x, scale):
    return F.interpolate(x, scale_factor=scale, mode="bilinear", align_corners=False)


class ECBSR(nn.Module):
    def __init__(self, scale, channels, blocks, base=None):
        super().__init__()
        self.scale = scale
        self.base = base
        layers = [ECB(3, channels), nn.PReLU(channels)]
        for _ in range(blocks):
            layers += [ECB(channels, channels), nn.PReLU(channels)]
        layers += [ECB(channels, 3 * scale * scale)]
        self.body = nn.Sequential(*layers)
        if base is not None:
            # Starts as the fixed linear model and learns what it misses.
            for prm in base.parameters():
                prm.requires_grad_(False)
            last = layers[-1]
            for prm in last.parameters():
                prm.data.mul_(0.01)

    def forward(self, x):
        if self.base is not None:
            return F.pixel_shuffle(self.body(x) + self.base.conv(x), self.scale)
        # Learns the difference to a bilinear enlargement.
        return F.pixel_shuffle(self.body(x), self.scale) + upscale(x, self.scale)


class LinearSR(nn.Module):
    """One k x k convolution to every sub-pixel phase, then a pixel shuffle."""

    def __init__(self, weight, bias, scale):
        super().__init__()
        self.scale = scale
        self.conv = nn.Conv2d(3, 3 * scale * scale, weight.shape[-1], padding=weight.shape[-1] // 2,
                              padding_mode="replicate")
        self.conv.weight.data.copy_(torch.from_numpy(weight))
        self.conv.bias.data.copy_(torch.from_numpy(bias))

    def forward(self, x):
        return F.pixel_shuffle(self.conv(x), self.scale)


def fit_linear(pairs, scale, kernel, samples, rng, output_offset):
    """Least-squares fit of the sub-pixel filters (ridge-regularised normal equations)."""
    r = kernel // 2
    feats = 3 * kernel * kernel + 1
    ata = np.zeros((feats, feats))
    atb = np.zeros((feats, 3 * scale * scale))
    per = max(1, samples // len(pairs))
    for lr, hr in pairs:
        lrf = np.pad(lr.astype(np.float32) / 255.0, ((r, r), (r, r), (0, 0)), mode="edge")
        hrf = hr.astype(np.float32) / 255.0
        h, w = lr.shape[:2]
        ys = rng.integers(0, h, per)
        xs = rng.integers(0, w, per)
        a = np.empty((per, feats), np.float64)
        for i, (dy, dx) in enumerate((dy, dx) for dy in range(kernel) for dx in range(kernel)):
            a[:, 3 * i:3 * i + 3] = lrf[ys + dy, xs + dx]
        a[:, -1] = 1.0
        b = np.empty((per, 3 * scale * scale), np.float64)
        for c in range(3):
            for py in range(scale):
                for px in range(scale):
                    b[:, c * scale * scale + py * scale + px] = hrf[ys * scale + py, xs * scale + px, c]
        ata += a.T @ a
        atb += a.T @ b
    ata += np.eye(feats) * 1e-3
    sol = np.linalg.solve(ata, atb)  # feats x outputs
    weight = np.zeros((3 * scale * scale, 3, kernel, kernel), np.float32)
    for i, (dy, dx) in enumerate((dy, dx) for dy in range(kernel) for dx in range(kernel)):
        for c in range(3):
            weight[:, c, dy, dx] = sol[3 * i + c]
    bias = (sol[-1] + output_offset).astype(np.float32)
    return weight, bias


class PlainSR(nn.Module):
    """The folded network: plain 3x3 convolutions, PReLU and a pixel shuffle."""

    def __init__(self, trained, output_offset):
        super().__init__()
        s = trained.scale
        self.scale = s
        layers = []
        for m in trained.body:
            if isinstance(m, ECB):
                k, b = m.folded()
                conv = nn.Conv2d(k.shape[1], k.shape[0], 3, padding=1)
                conv.weight.data.copy_(k)
                conv.bias.data.copy_(b)
                layers.append(conv)
            else:
                p = nn.PReLU(m.weight.numel())
                p.weight.data.copy_(m.weight.data)
                layers.append(p)
        # The engine writes bytes by truncation; half a code value turns that into rounding.
        layers[-1].bias.data += output_offset
        self.body = nn.Sequential(*layers)
        self.base = trained.base

    def forward(self, x):
        if self.base is not None:
            return F.pixel_shuffle(self.body(x) + self.base.conv(x), self.scale)
        return F.pixel_shuffle(self.body(x), self.scale) + upscale(x, self.scale)


def load_exported(path, scale, channels, blocks, output_offset):
    """The trainable network of an exported model on a linear base, computing the same function.

    Every folded 3x3 convolution goes into its block's 3x3 branch (less the identity), the other
    branches start at zero, and the linear base takes the edge-padded convolution. The network may
    be wider or deeper than the exported one: the added channels take no part in the old outputs
    (their outgoing weights start at zero) and the added inner blocks start as the identity, so
    training starts from the exported model's output."""
    import onnx
    from onnx import numpy_helper
    g = onnx.load(path).graph
    inits = {i.name: torch.from_numpy(numpy_helper.to_array(i).copy()) for i in g.initializer}
    padded = {n.output[0] for n in g.node if n.op_type == "Pad"}
    convs = [n for n in g.node if n.op_type == "Conv"]
    body = [n for n in convs if n.input[0] not in padded]
    linear = [n for n in convs if n.input[0] in padded]
    slopes = [inits[n.input[1]] for n in g.node if n.op_type == "PRelu"]
    old_blocks = len(body) - 2
    assert old_blocks >= 0 and len(slopes) == old_blocks + 1 and len(linear) == 1, \
        "%s is not a network on a linear base" % path
    old_channels = inits[body[0].input[1]].shape[0]
    assert old_channels <= channels and old_blocks <= blocks, \
        "%s has %d channels and %d inner blocks, more than %d and %d" % (
            path, old_channels, old_blocks, channels, blocks)
    lw, lb = inits[linear[0].input[1]], inits[linear[0].input[2]]
    base = LinearSR(lw.numpy(), lb.numpy(), scale)
    model = ECBSR(scale, channels, blocks, base)
    ecbs = [m for m in model.body if isinstance(m, ECB)]
    prelus = [m for m in model.body if isinstance(m, nn.PReLU)]
    # Head, the old inner blocks in order, tail; the added inner blocks come before the tail.
    mapped = ecbs[:1 + old_blocks] + ecbs[-1:]
    with torch.no_grad():
        for ecb in ecbs:
            for br in ecb.branches:
                if br.kind == "conv1x1-conv3x3":
                    br.conv1.weight.zero_()
                    br.conv1.bias.zero_()
                else:
                    br.scale.zero_()
                    br.bias.zero_()
        for ecb, n in zip(mapped, body):
            k, b = inits[n.input[1]].clone(), inits[n.input[2]].clone()
            o, i = k.shape[:2]
            w = ecb.conv3x3.weight
            assert w.shape[2:] == k.shape[2:] and o <= w.shape[0] and i <= w.shape[1], \
                "%s: a convolution of %s does not fit %s" % (path, tuple(k.shape), tuple(w.shape))
            if ecb.identity:
                for c in range(min(o, i)):
                    k[c, c, 1, 1] -= 1.0
            w[:o].zero_()
            w[:o, :i] = k
            ecb.conv3x3.bias[:o] = b
        for ecb in ecbs[1 + old_blocks:-1]:
            ecb.conv3x3.weight.zero_()
            ecb.conv3x3.bias.zero_()
        ecbs[-1].conv3x3.bias.sub_(output_offset)
        for p, w in zip(prelus, slopes):
            p.weight[:w.numel()] = w.reshape(-1)
        for p in prelus[1 + old_blocks:]:
            p.weight.fill_(1.0)
    return model


# ---------------------------------------------------------------- training
def to_tensor(img):
    return torch.from_numpy(img.astype(np.float32) / np.float32(255.0)).permute(2, 0, 1)


def batches(pairs, scale, patch, batch, rng):
    weights = np.array([lr.shape[0] * lr.shape[1] for lr, _ in pairs], np.float64)
    weights /= weights.sum()
    while True:
        xs, ys = [], []
        for i in rng.choice(len(pairs), size=batch, p=weights):
            lr, hr = pairs[i]
            y0 = rng.integers(0, lr.shape[0] - patch + 1)
            x0 = rng.integers(0, lr.shape[1] - patch + 1)
            lp = lr[y0:y0 + patch, x0:x0 + patch]
            hp = hr[y0 * scale:(y0 + patch) * scale, x0 * scale:(x0 + patch) * scale]
            k = rng.integers(0, 4)
            lp, hp = np.rot90(lp, k), np.rot90(hp, k)
            if rng.integers(0, 2):
                lp, hp = lp[:, ::-1], hp[:, ::-1]
            xs.append(to_tensor(np.ascontiguousarray(lp)))
            ys.append(to_tensor(np.ascontiguousarray(hp)))
        yield torch.stack(xs), torch.stack(ys)


def run_model(model, lr):
    with torch.no_grad():
        out = model(to_tensor(lr).unsqueeze(0))[0].permute(1, 2, 0).numpy()
    # As the engine writes bytes: below 0 or NaN -> 0, 1 or more -> 255, else truncated.
    out = np.nan_to_num(out, nan=-1.0)
    return np.where(out >= 1.0, 255, np.where(out < 0.0, 0, np.floor(out * np.float32(255.0)))).astype(np.uint8)


def luma(img):
    """Y of studio-range YCbCr (BT.601), as super-resolution results are usually compared."""
    f = img.astype(np.float64)
    return 16.0 + (65.481 * f[..., 0] + 128.553 * f[..., 1] + 24.966 * f[..., 2]) / 255.0


def measure(test, scale, model=None):
    """Mean PSNR (RGB and Y) and SSIM (RGB) of the model and libswscale's enlargements."""
    from skimage.metrics import peak_signal_noise_ratio, structural_similarity
    rows = {"model": [], "bicubic": [], "lanczos": []}
    b = scale
    for _, hr in test:
        lr = downscale(hr, scale)
        h, w = hr.shape[:2]
        outs = {
            "bicubic": ffmpeg_scale(lr, w, h, "bicubic", in_size=(w // scale, h // scale)),
            "lanczos": ffmpeg_scale(lr, w, h, "lanczos", in_size=(w // scale, h // scale)),
        }
        if model is not None:
            outs["model"] = run_model(model, lr)
        ref = hr[b:-b, b:-b]
        for k, o in outs.items():
            o = o[b:-b, b:-b]
            rows[k].append((peak_signal_noise_ratio(ref, o, data_range=255),
                            peak_signal_noise_ratio(luma(ref), luma(o), data_range=255),
                            structural_similarity(ref, o, data_range=255, channel_axis=2)))
    keys = ("psnr_rgb", "psnr_y", "ssim")
    return {k: {key: float(np.mean([r[i] for r in v])) for i, key in enumerate(keys)} for k, v in rows.items() if v}


def psnr_y(ref, out, scale):
    from skimage.metrics import peak_signal_noise_ratio
    b = scale
    return peak_signal_noise_ratio(luma(ref[b:-b, b:-b]), luma(out[b:-b, b:-b]), data_range=255)


def measure_inputs(test, scale, model, kinds):
    """For each kind of input: PSNR on Y of the model and of lanczos from the same input, the mean gain,
    how many pictures the model makes worse than lanczos (and more than 0.1 dB worse) and the worst."""
    result = {}
    for kind in kinds:
        rows = []
        for name, hr in test:
            lr = degraded_input(hr, scale, kind)
            h, w = hr.shape[:2]
            lan = ffmpeg_scale(lr, w, h, "lanczos", in_size=(w // scale, h // scale))
            rows.append((name, psnr_y(hr, run_model(model, lr), scale), psnr_y(hr, lan, scale)))
        gains = [m - l for _, m, l in rows]
        worst = int(np.argmin(gains))
        result[kind] = {"model_y": float(np.mean([m for _, m, _ in rows])),
                        "lanczos_y": float(np.mean([l for _, _, l in rows])),
                        "gain": float(np.mean(gains)), "worse": int(sum(g < 0 for g in gains)),
                        "worse_by_0.1": int(sum(g < -0.1 for g in gains)),
                        "worst": float(gains[worst]), "worst_picture": rows[worst][0],
                        "pictures": {n: round(m - l, 3) for n, m, l in rows}}
    return result


def print_inputs(title, table):
    print("%s: input, model Y, lanczos Y, mean gain, worse than lanczos (by over 0.1 dB), worst" % title)
    for kind, r in table.items():
        print("  %-11s %6.2f %6.2f %+6.2f %2d (%d) %+6.2f %s" % (
            kind, r["model_y"], r["lanczos_y"], r["gain"], r["worse"], r["worse_by_0.1"], r["worst"],
            r["worst_picture"]), flush=True)


def contact_sheet(model, pictures, scale, kind, path, side=200):
    """Crops of held-out pictures: the original, lanczos and the model from the same input, side by side."""
    from PIL import Image, ImageDraw
    rows = []
    for name, hr in pictures:
        lr = degraded_input(hr, scale, kind)
        h, w = hr.shape[:2]
        lan = ffmpeg_scale(lr, w, h, "lanczos", in_size=(w // scale, h // scale))
        out = run_model(model, lr)
        # The crop with the most detail: the largest mean gradient of a grid of candidates.
        g = np.abs(np.diff(luma(hr), axis=1))[:-1] + np.abs(np.diff(luma(hr), axis=0))[:, :-1]
        best, y0, x0 = -1.0, 0, 0
        for y in range(0, h - side, side // 2):
            for x in range(0, w - side, side // 2):
                v = float(g[y:y + side, x:x + side].mean())
                if v > best:
                    best, y0, x0 = v, y, x
        rows.append([im[y0:y0 + side, x0:x0 + side] for im in (hr, lan, out)])
    gap, head = 4, 18
    sheet = Image.new("RGB", (3 * side + 4 * gap, head + len(rows) * (side + gap) + gap), "white")
    draw = ImageDraw.Draw(sheet)
    for c, label in enumerate(("original", "lanczos x%d" % scale, "model x%d" % scale)):
        draw.text((gap + c * (side + gap) + 4, 3), label + ("" if c == 0 else ", input " + kind), fill="black")
    for r, crops in enumerate(rows):
        for c, crop in enumerate(crops):
            sheet.paste(Image.fromarray(np.ascontiguousarray(crop)), (gap + c * (side + gap), head + r * (side + gap)))
    sheet.save(path, optimize=True)


class OnnxModel(nn.Module):
    """Runs one of our exported graphs with PyTorch, to measure a shipped model the same way."""

    def __init__(self, path):
        super().__init__()
        import onnx
        from onnx import numpy_helper
        g = onnx.load(path).graph
        self.inits = {i.name: torch.from_numpy(numpy_helper.to_array(i).copy()) for i in g.initializer}
        self.nodes = list(g.node)
        self.input = g.input[0].name
        self.output = g.output[0].name
        self.attrs = [{a.name: onnx.helper.get_attribute_value(a) for a in n.attribute} for n in self.nodes]
        for at in self.attrs:
            if "value" in at:
                at["value"] = torch.from_numpy(numpy_helper.to_array(at["value"]).copy())
        d2s = [at for n, at in zip(self.nodes, self.attrs) if n.op_type == "DepthToSpace"]
        self.scale = d2s[0]["blocksize"]
        convs = [self.inits[n.input[1]] for n in self.nodes if n.op_type == "Conv"]
        self.macs = sum(int(w.numel()) for w in convs)

    def forward(self, x):
        v = dict(self.inits)
        v[self.input] = x
        for n, at in zip(self.nodes, self.attrs):
            i = [v[k] if k else None for k in n.input]
            op = n.op_type
            if op == "Constant":
                r = at["value"]
            elif op == "ConstantOfShape":
                r = torch.zeros([int(s) for s in i[0]], dtype=torch.int64)
            elif op == "Concat":
                r = torch.cat(i, at["axis"])
            elif op == "Reshape":
                r = i[0].reshape([int(s) for s in i[1]])
            elif op == "Slice":
                r = i[0]
                for s, e, ax, st in zip(i[1], i[2], i[3], i[4]):
                    idx = torch.from_numpy(np.arange(r.shape[int(ax)])[int(s):int(e):int(st)].copy())
                    r = r.index_select(int(ax), idx)
            elif op == "Transpose":
                r = i[0].permute(at["perm"])
            elif op == "Cast":
                r = i[0].to(torch.int64)
            elif op == "Pad":
                p = [int(s) for s in i[1]]
                half = len(p) // 2
                pads = []
                for ax in reversed(range(half)):
                    pads += [p[ax], p[ax + half]]
                mode = {b"edge": "replicate", b"constant": "constant", b"reflect": "reflect"}[at.get("mode", b"constant")]
                r = F.pad(i[0], pads[:4], mode=mode)
            elif op == "Conv":
                pd = at.get("pads", [0, 0, 0, 0])
                r = F.conv2d(F.pad(i[0], (pd[1], pd[3], pd[0], pd[2])), i[1], i[2], groups=at.get("group", 1))
            elif op == "PRelu":
                r = torch.where(i[0] >= 0, i[0], i[0] * i[1])
            elif op == "Add":
                r = i[0] + i[1]
            elif op == "DepthToSpace":
                r = F.pixel_shuffle(i[0], at["blocksize"])
            elif op == "Resize":
                r = F.interpolate(i[0], scale_factor=float(self.scale), mode="bilinear", align_corners=False)
            else:
                raise ValueError("unsupported operator " + op)
            v[n.output[0]] = r
        return v[self.output]


def time_models(paths, rounds):
    """Milliseconds per 854x480 frame of each model, run in turns so that the machine's load hits all alike."""
    models = [OnnxModel(p).eval() for p in paths]
    frame = torch.rand(1, 3, 480, 854)
    times = [[] for _ in models]
    with torch.no_grad():
        for m in models:
            m(frame)
        for _ in range(rounds):
            for m, t in zip(models, times):
                t0 = time.perf_counter()
                m(frame)
                t.append(time.perf_counter() - t0)
    base = float(np.median(times[0]))
    for p, m, t in zip(paths, models, times):
        print("%-50s x%d %6d multiply-adds per input pixel, %7.1f ms a frame (median of %d), %.2f x the first"
              % (p, m.scale, m.macs, 1000 * float(np.median(t)), rounds, float(np.median(t)) / base), flush=True)


def multiply_adds(plain):
    """Multiply-adds per low-resolution pixel: every convolution runs at the input's size."""
    return sum(int(m.weight.numel()) for m in plain.modules() if isinstance(m, nn.Conv2d))


def reference_samples(model, path, width=854, height=480, count=512):
    """PyTorch's output on a generated frame, at fixed positions, for the engine's tests."""
    y, x = np.mgrid[0:height, 0:width]
    planes = [((x * 7 + y * 3 + c * 50 + (x * y) % 13) % 256).astype(np.uint8) for c in range(3)]
    inp = torch.from_numpy(np.stack(planes).astype(np.float32) / np.float32(255.0)).unsqueeze(0)
    with torch.no_grad():
        out = model(inp)[0].numpy()
    c_, h_, w_ = out.shape
    rng = np.random.default_rng(7)
    pos = [(c, yy, xx) for c in range(3) for yy, xx in ((0, 0), (0, w_ - 1), (h_ - 1, 0), (h_ - 1, w_ - 1))]
    while len(pos) < count:
        pos.append((int(rng.integers(0, c_)), int(rng.integers(0, h_)), int(rng.integers(0, w_))))
    with open(path, "w") as f:
        f.write("# input %dx%d: byte (x*7 + y*3 + c*50 + (x*y)%%13) %% 256; output %dx%d\n"
                % (width, height, w_, h_))
        f.write("# channel row column value\n")
        for c, yy, xx in pos:
            f.write("%d %d %d %.9g\n" % (c, yy, xx, out[c, yy, xx]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--scale", type=int, required=True, choices=(2, 4))
    ap.add_argument("--channels", type=int, default=16)
    ap.add_argument("--blocks", type=int, default=4)
    ap.add_argument("--steps", type=int, default=1500)
    ap.add_argument("--minutes", type=float, default=0,
                    help="train for this long instead of a number of steps (the rate follows the time)")
    ap.add_argument("--batch", type=int, default=8)
    ap.add_argument("--patch", type=int, default=32, help="low-resolution patch side")
    ap.add_argument("--threads", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--linear", type=int, default=0, metavar="K",
                    help="fit one K x K linear filter per sub-pixel by least squares instead of training")
    ap.add_argument("--base-linear", type=int, default=0, metavar="K",
                    help="train the network as a correction to a fitted K x K linear model")
    ap.add_argument("--init", metavar="ONNX",
                    help="start from this exported model on a linear base (as wide and deep or less) instead of afresh")
    ap.add_argument("--rate", type=float, default=2e-3, help="the highest learning rate, after the warm-up")
    ap.add_argument("--train-base", action="store_true", help="train the linear base along with the network")
    ap.add_argument("--loss", choices=("l1", "mse", "gain"), default="l1",
                    help="gain: the mean over patches of their error in decibels, so that every patch counts alike")
    ap.add_argument("--cache", help="file that keeps the decoded pictures between runs")
    ap.add_argument("--degrade", type=int, default=0, metavar="N",
                    help="train on N inputs per picture: one clean bicubic reduction and N - 1 degraded as real "
                         "sources are (reductions of several kinds, blur, noise, H.264 and JPEG compression)")
    ap.add_argument("--pool", choices=sorted(POOLS), default="compressed",
                    help="the mix of the degraded inputs (--degrade): compressed (mostly H.264 and JPEG), mixed "
                         "(a larger share of clean and uncompressed 4:2:0 inputs) or decoded (as mixed, reduced "
                         "mostly bicubic and seldom blurred)")
    ap.add_argument("--out", help="ONNX file to write")
    ap.add_argument("--report", help="JSON file for the held-out measurements")
    ap.add_argument("--reference", help="text file for PyTorch's output on a generated frame")
    ap.add_argument("--evaluate", metavar="ONNX", help="only measure this exported model on the held-out pictures")
    ap.add_argument("--time", nargs="+", metavar="ONNX",
                    help="only time these exported models on an 854x480 frame, taking turns (median of --rounds)")
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--inputs", nargs="+", default=["all"], metavar="KIND",
                    help="held-out inputs to measure against lanczos: all, or of " + ", ".join(k[0] for k in INPUT_KINDS))
    ap.add_argument("--blend", nargs=3, metavar=("OLD", "NEW", "W"),
                    help="write --out as W x NEW + (1 - W) x OLD, OLD widened to --channels and --blocks first")
    ap.add_argument("--contact-sheet", metavar="PNG",
                    help="crops of five held-out photographs (original, lanczos, model) from one kind of input")
    ap.add_argument("--sheet-input", default="h264-crf23", help="the contact sheet's kind of input")
    a = ap.parse_args()

    torch.manual_seed(a.seed)
    torch.set_num_threads(a.threads)
    if a.time:
        return time_models(a.time, a.rounds)
    rng = np.random.default_rng(a.seed)
    train, photos, graphics = load_pictures(a.cache)
    print("pictures: %d training, %d photographs held out (%s), %d graphics held out (%s)"
          % (len(train), len(photos), ", ".join(n for n, _ in photos), len(graphics),
             ", ".join(n for n, _ in graphics)), flush=True)
    test = (photos, graphics)
    if a.blend:
        return blend(a, *a.blend)
    if a.evaluate:
        model = OnnxModel(a.evaluate).eval()
        assert model.scale == a.scale, "the model enlarges by %d" % model.scale
        result = report(a, model, test, model.macs)
        if a.reference:
            reference_samples(model, a.reference)
        return result
    if a.degrade:
        pairs = degraded_pairs(train, a.scale, a.degrade, a.seed, a.cache, max(1, a.threads), a.pool)
    else:
        pairs = training_pairs(train, a.scale, a.cache)

    if a.linear:
        weight, bias = fit_linear(pairs, a.scale, a.linear, 400000, rng, 0.5 / 255.0)
        plain = LinearSR(weight, bias, a.scale).eval()
        return finish(a, plain, test)

    if a.init:
        assert a.base_linear, "--init takes a network on a linear base"
        model = load_exported(a.init, a.scale, a.channels, a.blocks, 0.5 / 255.0)
        with torch.no_grad():
            probe = torch.rand(1, 3, 37, 53)
            diff = (model(probe) + 0.5 / 255.0 - OnnxModel(a.init)(probe)).abs().max().item()
        assert diff < 1e-5, "the start differs from %s by %g" % (a.init, diff)
        print("starting from %s (largest difference %.2g)" % (a.init, diff), flush=True)
    else:
        base = None
        if a.base_linear:
            weight, bias = fit_linear(pairs, a.scale, a.base_linear, 400000, rng, 0.0)
            base = LinearSR(weight, bias, a.scale)
        model = ECBSR(a.scale, a.channels, a.blocks, base)
    if a.train_base and model.base is not None:
        for prm in model.base.parameters():
            prm.requires_grad_(True)
    loss_of = {"l1": F.l1_loss, "mse": F.mse_loss, "gain": patch_decibels}[a.loss]
    opt = torch.optim.Adam([p for p in model.parameters() if p.requires_grad], lr=5e-4)
    gen = batches(pairs, a.scale, a.patch, a.batch, rng)
    start = time.time()
    budget = a.minutes * 60.0
    step = 0
    while True:
        # Short warm-up, then a cosine decay over the steps or the minutes given.
        done = (time.time() - start) / budget if budget else step / a.steps if a.steps else 1.0
        if done >= 1.0:
            break
        rate = a.rate * min(1.0, done / 0.05 + 0.04) * (0.5 + 0.5 * math.cos(math.pi * done)) + 1e-6
        for g in opt.param_groups:
            g["lr"] = rate
        step += 1
        x, y = next(gen)
        loss = loss_of(model(x), y)
        opt.zero_grad()
        loss.backward()
        opt.step()
        if step % 100 == 0:
            print("step %d loss %.5f rate %.2e (%.0f s)" % (step, loss.item(), rate, time.time() - start), flush=True)
    print("trained %d steps in %.0f s" % (step, time.time() - start), flush=True)

    model.eval()
    plain = PlainSR(model, 0.0).eval()
    with torch.no_grad():
        probe = torch.rand(1, 3, 37, 53)
        diff = (plain(probe) - model(probe)).abs().max().item()
    assert diff < 1e-4, "folding changed the output by %g" % diff
    plain = PlainSR(model, 0.5 / 255.0).eval()
    finish(a, plain, test)


def patch_decibels(out, y):
    """Minus the mean PSNR of the patches: a smooth patch that lanczos already gets right weighs as much as a
    compressed one, which the plain error lets drown. The floor (50 dB) keeps flawless patches from ruling."""
    mse = ((out - y) ** 2).mean(dim=(1, 2, 3))
    return 10.0 * torch.log10(mse + 1e-5).mean()


def blend(a, old, new, weight):
    """Writes weight x new + (1 - weight) x old, both exported networks on a linear base; the old one is first
    widened and deepened to the new one's form (--channels, --blocks) as --init does, so every weight has its peer."""
    import onnx
    from onnx import numpy_helper
    weight = float(weight)
    start = load_exported(old, a.scale, a.channels, a.blocks, 0.5 / 255.0).eval()
    # The added channels' incoming weights are random start values that take no part in the old function; zero
    # them, so that the blend depends on the two files alone.
    kept = [numpy_helper.to_array(i).shape[0] for i in onnx.load(old).graph.initializer
            if len(numpy_helper.to_array(i).shape) == 4 and numpy_helper.to_array(i).shape[-1] == 3]
    with torch.no_grad():
        for ecb in [m for m in start.body if isinstance(m, ECB)][:-1]:
            ecb.conv3x3.weight[kept[0]:] = 0
            ecb.conv3x3.bias[kept[0]:] = 0
    torch.onnx.export(PlainSR(start, 0.5 / 255.0).eval(), torch.rand(1, 3, 64, 64), a.out, input_names=["input"],
                      output_names=["output"], opset_version=13,
                      dynamic_axes={"input": {2: "height", 3: "width"}, "output": {2: "height", 3: "width"}})
    olds = {i.name: numpy_helper.to_array(i) for i in onnx.load(a.out).graph.initializer}
    g = onnx.load(new)
    for init in g.graph.initializer:
        w = numpy_helper.to_array(init)
        assert init.name in olds and olds[init.name].shape == w.shape, "%s and %s differ in form" % (old, new)
        if w.dtype == np.float32:
            init.CopyFrom(numpy_helper.from_array((weight * w + (1 - weight) * olds[init.name]).astype(np.float32),
                                                  init.name))
    onnx.save(g, a.out)
    onnx.checker.check_model(onnx.load(a.out))
    print("wrote %s: %.2f of %s, %.2f of %s" % (a.out, weight, new, 1 - weight, old), flush=True)


def report(a, model, test, macs):
    photos, graphics = test
    kinds = [k[0] for k in INPUT_KINDS] if a.inputs == ["all"] else a.inputs
    inputs = {"photographs": measure_inputs(photos, a.scale, model, kinds),
              "graphics": measure_inputs(graphics, a.scale, model, kinds)}
    for title, table in inputs.items():
        print_inputs("held-out " + title, table)
    if a.contact_sheet:
        contact_sheet(model, photos[:5], a.scale, a.sheet_input, a.contact_sheet)
    result = {"scale": a.scale, "photographs": measure(photos, a.scale, model),
              "graphics": measure(graphics, a.scale, model), "inputs": inputs,
              "held_out_photographs": [n for n, _ in photos], "held_out_graphics": [n for n, _ in graphics],
              "parameters": sum(p.numel() for p in model.parameters()) or sum(int(t.numel()) for t in getattr(model, "inits", {}).values() if t.dtype == torch.float32),
              "multiply_adds_per_input_pixel": macs}
    print(json.dumps(result, indent=1), flush=True)
    if a.report:
        with open(a.report, "w") as f:
            json.dump(result, f, indent=1)
    return result


def finish(a, plain, test):
    report(a, plain, test, multiply_adds(plain))
    dummy = torch.rand(1, 3, 64, 64)
    torch.onnx.export(plain, dummy, a.out, input_names=["input"], output_names=["output"], opset_version=13,
                      dynamic_axes={"input": {2: "height", 3: "width"}, "output": {2: "height", 3: "width"}})
    import onnx
    onnx.checker.check_model(onnx.load(a.out))
    if a.reference:
        reference_samples(plain, a.reference)


if __name__ == "__main__":
    main()
