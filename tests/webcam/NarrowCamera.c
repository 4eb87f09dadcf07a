// Makes a webcam offer less than it can: loaded into a program with LD_PRELOAD, it narrows what
// the V4L2 interface says to one pixel format (NARROW_CAMERA_FORMAT, a fourcc such as "NV12")
// and, optionally, one frame size (NARROW_CAMERA_SIZE, "640x480"), as a camera that has only
// those would. vivid offers every format and size; real cameras are seldom so obliging.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/videodev2.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

static int (*real_ioctl)(int, unsigned long, ...);

static unsigned narrowed_format(void) {
    const char* f = getenv("NARROW_CAMERA_FORMAT");
    if (f == NULL || strlen(f) != 4) return 0;
    return v4l2_fourcc(f[0], f[1], f[2], f[3]);
}

static int narrowed_size(unsigned* width, unsigned* height) {
    const char* s = getenv("NARROW_CAMERA_SIZE");
    return s != NULL && sscanf(s, "%ux%u", width, height) == 2;
}

static void narrow_pix(struct v4l2_format* fmt, unsigned format) {
    unsigned width = 0, height = 0;
    if (fmt->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return;
    fmt->fmt.pix.pixelformat = format;
    if (narrowed_size(&width, &height)) {
        fmt->fmt.pix.width = width;
        fmt->fmt.pix.height = height;
    }
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (real_ioctl == NULL) real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    const unsigned format = narrowed_format();
    if (format == 0) return real_ioctl(fd, request, arg);
    if (request == VIDIOC_ENUM_FMT) {
        struct v4l2_fmtdesc* desc = arg;
        if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return real_ioctl(fd, request, arg);
        if (desc->index != 0) {
            errno = EINVAL;
            return -1;
        }
        // The driver's own description of that format.
        for (unsigned i = 0;; ++i) {
            struct v4l2_fmtdesc probe = *desc;
            probe.index = i;
            if (real_ioctl(fd, request, &probe) != 0) return -1;
            if (probe.pixelformat == format) {
                probe.index = 0;
                *desc = probe;
                return 0;
            }
        }
    }
    if (request == VIDIOC_ENUM_FRAMESIZES) {
        struct v4l2_frmsizeenum* size = arg;
        unsigned width = 0, height = 0;
        if (size->pixel_format != format) {
            errno = EINVAL;
            return -1;
        }
        if (narrowed_size(&width, &height)) {
            if (size->index != 0) {
                errno = EINVAL;
                return -1;
            }
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete.width = width;
            size->discrete.height = height;
            return 0;
        }
    }
    if (request == VIDIOC_ENUM_FRAMEINTERVALS) {
        struct v4l2_frmivalenum* interval = arg;
        unsigned width = 0, height = 0;
        if (interval->pixel_format != format ||
            (narrowed_size(&width, &height) && (interval->width != width || interval->height != height))) {
            errno = EINVAL;
            return -1;
        }
    }
    if (request == VIDIOC_TRY_FMT || request == VIDIOC_S_FMT) narrow_pix(arg, format);
    return real_ioctl(fd, request, arg);
}
