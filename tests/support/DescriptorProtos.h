#pragma once

#include <google/protobuf/descriptor.pb.h>

namespace kiln::test {

// Adds a field to a message type being described, for the descriptor sets tests and fuzz
// targets hand to the scripts' pb module.
inline void AddField(google::protobuf::DescriptorProto* m, const char* name, int number,
                     google::protobuf::FieldDescriptorProto::Type type,
                     google::protobuf::FieldDescriptorProto::Label label =
                         google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL,
                     const char* typeName = nullptr) {
    google::protobuf::FieldDescriptorProto* f = m->add_field();
    f->set_name(name);
    f->set_number(number);
    f->set_type(type);
    f->set_label(label);
    if (typeName) f->set_type_name(typeName);
}

}  // namespace kiln::test
