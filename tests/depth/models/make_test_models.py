#!/usr/bin/python3
# Writes the tiny ONNX models of the depth tests: one that honours the depth model's contract
# (1 x 3 x H x W in, 1 x H x W out, the answer being the per-pixel mean of the three channels)
# and one per way of breaking it. Run from anywhere: the files land beside this script.
# Needs Debian's python3-onnx (run it with /usr/bin/python3).
import os

import onnx
from onnx import TensorProto, helper

OPSET = [helper.make_opsetid("", 13)]
here = os.path.dirname(os.path.abspath(__file__))


def tensor(name, elem, shape):
    return helper.make_tensor_value_info(name, elem, shape)


def image_input(name="image", channels=3):
    return tensor(name, TensorProto.FLOAT, [1, channels, "height", "width"])


def depth_output(name="depth", elem=TensorProto.FLOAT, shape=None):
    return tensor(name, elem, shape or [1, "height", "width"])


def channel_mean(src, dst, keepdims=0):
    return helper.make_node("ReduceMean", [src], [dst], axes=[1], keepdims=keepdims)


def save(name, nodes, inputs, outputs, initializers=()):
    graph = helper.make_graph(nodes, name, inputs, outputs, initializer=list(initializers))
    model = helper.make_model(graph, opset_imports=OPSET, producer_name="tavrimond-tests")
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(here, name + ".onnx"))


# The contract: depth = mean of R, G and B.
save("mean_depth", [channel_mean("image", "depth")], [image_input()], [depth_output()])

# A dynamic channel count is accepted too.
save("dynamic_channels", [channel_mean("image", "depth")],
     [tensor("image", TensorProto.FLOAT, [1, "channels", "height", "width"])], [depth_output()])

# Broken contracts, one each.
save("two_inputs",
     [helper.make_node("Add", ["a", "b"], ["sum"]), channel_mean("sum", "depth")],
     [image_input("a"), image_input("b")], [depth_output()])
save("input_3d",
     [helper.make_node("ReduceMean", ["image"], ["depth"], axes=[0], keepdims=1)],
     [tensor("image", TensorProto.FLOAT, [3, "height", "width"])], [depth_output()])
save("four_channels", [channel_mean("image", "depth")], [image_input(channels=4)], [depth_output()])
save("two_outputs",
     [channel_mean("image", "depth"), helper.make_node("Identity", ["depth"], ["copy"])],
     [image_input()], [depth_output(), depth_output("copy")])
save("output_4d", [channel_mean("image", "depth", keepdims=1)], [image_input()],
     [depth_output(shape=[1, 1, "height", "width"])])

# Well-shaped at load time, but their output breaks the contract at run time.
save("int_output",
     [channel_mean("image", "mean"), helper.make_node("Cast", ["mean"], ["depth"], to=TensorProto.INT32)],
     [image_input()], [depth_output(elem=TensorProto.INT32)])
save("small_output",
     [channel_mean("image", "mean"), helper.make_node("Slice", ["mean", "starts", "ends", "axes"], ["depth"])],
     [image_input()], [depth_output(shape=[1, 10, 10])],
     [helper.make_tensor("starts", TensorProto.INT64, [2], [0, 0]),
      helper.make_tensor("ends", TensorProto.INT64, [2], [10, 10]),
      helper.make_tensor("axes", TensorProto.INT64, [2], [1, 2])])
# Its reshape cannot hold 518 x 518 pixels: the run itself fails.
save("reshape_fails",
     [channel_mean("image", "mean"), helper.make_node("Reshape", ["mean", "shape"], ["depth"])],
     [image_input()], [depth_output(shape=[1, 100, 100])],
     [helper.make_tensor("shape", TensorProto.INT64, [3], [1, 100, 100])])

with open(os.path.join(here, "not_a_model.onnx"), "w") as f:
    f.write("This text file only pretends to be a depth model.\n")
